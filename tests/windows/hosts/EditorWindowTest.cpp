#include "PluginLoader.h"
#include "support/WindowCapture.h"

#include <gtest/gtest.h>

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstring>
#include <memory>

using namespace window_capture;

namespace
{
// A component drawn through a JUCE OpenGL 4.1 context, by the same JUCE build that the plug-ins use: it clears to
// two known colours, notes the version and profile the context reports and reads one drawn frame back.
class GLProbe : public juce::Component, private juce::OpenGLRenderer
{
public:
    GLProbe()
    {
        context.setOpenGLVersionRequired(juce::OpenGLContext::openGL4_1);
        context.setRenderer(this);
        context.setContinuousRepainting(true);
        setSize(320, 240);
    }

    ~GLProbe() override { context.detach(); }

    void attach() { context.attachTo(*this); }

    std::atomic<int> frames{ 0 };
    std::atomic<bool> described{ false };
    juce::String version;
    int profileMask = 0;
    std::atomic<bool> frameRead{ false };
    juce::Image frame;

private:
    void newOpenGLContextCreated() override {}

    void renderOpenGL() override
    {
        using namespace juce::gl;
        if (!described)
        {
            version = juce::String(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
            GLint mask = 0;
            glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
            profileMask = mask;
            described = true;
        }
        glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The lower left quarter in a second colour.
        const auto scale = context.getRenderingScale();
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, juce::roundToInt(scale * getWidth() / 2), juce::roundToInt(scale * getHeight() / 2));
        glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        if (++frames == 5)
            readFrame();
    }

    void openGLContextClosing() override {}

    void readFrame()
    {
        using namespace juce::gl;
        const auto scale = context.getRenderingScale();
        const int width = juce::roundToInt(scale * getWidth()), height = juce::roundToInt(scale * getHeight());
        std::vector<juce::uint8> pixels(static_cast<size_t>(width * height * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        juce::Image image(juce::Image::ARGB, width, height, true);
        {
            juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
                std::memcpy(data.getLinePointer(height - 1 - y), pixels.data() + static_cast<size_t>(y * width * 4),
                            static_cast<size_t>(width * 4));
        }
        frame = image;
        frameRead = true;
    }

    juce::OpenGLContext context;
};

std::unique_ptr<juce::DocumentWindow> showInWindow(juce::Component& content, const juce::String& title)
{
    auto window = std::make_unique<juce::DocumentWindow>(title, juce::Colours::black, 0);
    window->setUsingNativeTitleBar(true);
    window->setContentNonOwned(&content, true);
    window->setTopLeftPosition(40, 40);
    window->setVisible(true);
    return window;
}

std::vector<HWND> openGLWindowsIn(HWND window)
{
    std::vector<HWND> found;
    for (HWND child : descendants(window))
        if (hasOpenGLPixelFormat(child))
            found.push_back(child);
    return found;
}
} // namespace

// The Windows build of JUCE gets an OpenGL 4.1 core profile context in a real window and draws into it; the
// picture of the GL window shows the colour it cleared to.
TEST(WindowsOpenGL, CoreProfile41ContextDrawsIntoAWindow)
{
    GLProbe probe;
    auto window = showInWindow(probe, "Tessel GL probe");
    probe.attach();
    ASSERT_TRUE(pumpMessagesUntil([&] { return probe.frameRead.load(); }, 30000)) << "no frame was drawn";

    ASSERT_TRUE(probe.described.load());
    const auto numbers = juce::StringArray::fromTokens(probe.version.upToFirstOccurrenceOf(" ", false, false), ".", "");
    ASSERT_GE(numbers.size(), 2) << probe.version;
    EXPECT_GE(numbers[0].getIntValue() * 10 + numbers[1].getIntValue(), 41) << probe.version;
    EXPECT_NE(probe.profileMask & juce::gl::GL_CONTEXT_CORE_PROFILE_BIT, 0) << probe.version;
    std::cout << "OpenGL: " << probe.version << std::endl;

    // JUCE draws through a child window of its own with an OpenGL pixel format.
    const auto glWindows = openGLWindowsIn(static_cast<HWND>(window->getWindowHandle()));
    ASSERT_EQ(glWindows.size(), 1u);

    // The frame as drawn, read back through OpenGL, and the picture of the GL window as the X server holds it:
    // blue with an orange lower left quarter.
    const auto frame = probe.frame;
    ASSERT_EQ(frame.getBounds(), probe.getLocalBounds());
    const juce::Point<int> upperRight(240, 60), lowerLeft(80, 180);
    EXPECT_EQ(frame.getPixelAt(upperRight.x, upperRight.y).getARGB(), 0xff0080ffu);
    EXPECT_EQ(frame.getPixelAt(lowerLeft.x, lowerLeft.y).getARGB(), 0xffff8000u);
    const auto shot = captureOpenGLWindow(glWindows[0], "windows-gl-probe.png");
    ASSERT_FALSE(shot.empty()) << "no picture of the GL window";
    const auto picture = juce::ImageFileFormat::loadFrom(juce::File(windowsPath(shot)));
    ASSERT_EQ(picture.getBounds(), probe.getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(upperRight.x, upperRight.y).getARGB(), 0xff0080ffu);
    EXPECT_EQ(picture.getPixelAt(lowerLeft.x, lowerLeft.y).getARGB(), 0xffff8000u);
    window.reset();
}

namespace
{
class HostedEditor : public ::testing::TestWithParam<PluginFormat>
{
};
} // namespace

// The editor opens as a host opens it, in a real window on the desktop, and draws through OpenGL: a picture of its
// OpenGL window is taken.
TEST_P(HostedEditor, OpensInARealWindow)
{
    auto plugin = loadTessel(GetParam());
    ASSERT_NE(plugin, nullptr);
    // Prepared and fed a few blocks, as in a host: the displays show the modes' band-pass curves.
    plugin->prepareToPlay(48000.0, 512);
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block)
        {
            buffer.clear();
            plugin->processBlock(buffer, midi);
        }
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    const auto name = juce::String(formatName(GetParam())).toLowerCase().toStdString();
    {
        auto window = showInWindow(*editor, "Tessel " + juce::String(formatName(GetParam())));
        auto* top = static_cast<HWND>(window->getWindowHandle());
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(pumpMessagesUntil([&] { return IsWindowVisible(top) && editor->isShowing(); }));
        EXPECT_GT(editor->getWidth(), 0);
        EXPECT_GT(editor->getHeight(), 0);
        RECT client{};
        GetClientRect(top, &client);
        EXPECT_EQ(client.right - client.left, editor->getWidth());
        EXPECT_EQ(client.bottom - client.top, editor->getHeight());

        // The editor draws through one OpenGL window of its size; its picture shows a drawn editor.
        std::vector<HWND> glWindows;
        ASSERT_TRUE(pumpMessagesUntil(
            [&]
            {
                glWindows = openGLWindowsIn(top);
                return !glWindows.empty();
            }))
            << "the editor has no OpenGL window";
        ASSERT_EQ(glWindows.size(), 1u);
        const auto shot = captureOpenGLWindow(glWindows[0], "windows-editor-" + name + ".png");
        ASSERT_FALSE(shot.empty()) << "the editor was not drawn";
        const auto image = juce::ImageFileFormat::loadFrom(juce::File(windowsPath(shot)));
        EXPECT_EQ(image.getBounds(), editor->getLocalBounds());
        window->clearContentComponent();
    }
    editor.reset();
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedEditor, ::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                         [](const auto& info) { return std::string(formatName(info.param)); });
