#include "processor/AudioPluginAudioProcessor.h"
#include "support/GLTestWindow.h"
#include "support/XEventQueue.h"
#include "tests/ui/editor/EditorHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        removeEditorSettings();
    }

    void TearDown() override
    {
        harness.close();
        if (harness.probe != nullptr)
        {
            EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
        }
        removeEditorSettings();
    }

    void open() { ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context"; }

    static nlohmann::json savedSettings()
    {
        return nlohmann::json::parse(editorDataFolder().getChildFile("editor.json").loadFileAsString().toStdString());
    }

    static void writeSettings(const nlohmann::json& document)
    {
        const auto file = editorDataFolder().getChildFile("editor.json");
        file.getParentDirectory().createDirectory();
        file.replaceWithText(document.dump());
    }

    EditorHarness harness;
};
} // namespace

TEST_F(EditorWindow, OpensAtTheInitialSizeAndSavesItsSettingsAtClose)
{
    open();
    auto& editor = *harness.editor;
    EXPECT_EQ(editor.getWidth(), 512);
    EXPECT_EQ(editor.getHeight(), 456);
    EXPECT_EQ(harness.top().getBounds(), juce::Rectangle<int>(0, 0, 512, 456));
    EXPECT_TRUE(editor.isTimerRunning());
    EXPECT_EQ(editor.getTimerInterval(), 16);
    EXPECT_TRUE(editor.isResizable());
    EXPECT_FALSE(editor.getWantsKeyboardFocus());

    const auto frame = harness.render();
    EXPECT_EQ(frame.width, 512);
    EXPECT_EQ(frame.height, 456);

    harness.close();
    EXPECT_EQ(savedSettings(),
              nlohmann::json::parse(R"({"currentWindowSize": [512, 456], "theme": "", "targetFrameRate": 60})"));
}

TEST_F(EditorWindow, ResizesKeepTheAspectRatioAndTheMinimumSize)
{
    open();
    auto& editor = *harness.editor;
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), static_cast<double>(512.0f / 456.0f));
    EXPECT_EQ(constrainer->getMinimumWidth(), 512);
    EXPECT_EQ(constrainer->getMinimumHeight(), 456);

    for (const auto asked : { juce::Rectangle<int>(0, 0, 300, 200), juce::Rectangle<int>(0, 0, 1024, 2000),
                              juce::Rectangle<int>(0, 0, 900, 500), juce::Rectangle<int>(0, 0, 1024, 912) })
    {
        editor.setBoundsConstrained(asked);
        const int w = editor.getWidth(), h = editor.getHeight();
        EXPECT_GE(w, 512) << asked.toString();
        EXPECT_GE(h, 456) << asked.toString();
        EXPECT_NEAR(static_cast<double>(w) / h, 512.0 / 456.0, 1.5 / h) << asked.toString();
        EXPECT_EQ(harness.top().getBounds(), juce::Rectangle<int>(0, 0, w, h));
        EXPECT_EQ(editor.getEditorConfig().currentWindowSize, (WindowSize{ w, h }));
    }

    // The layout follows: at 1024 x 912 the display background is twice its size at 512 x 456.
    editor.setSize(1024, 912);
    EXPECT_EQ(harness.view().backgroundDisplay().getBounds(), juce::Rectangle<int>(88, 64, 847, 384));
    // The window manager configures the window some time after the request, and JUCE's peer follows each
    // configuration it is told of, an earlier size too: the frames reach the new size once the window has it.
    ReadBackFrame frame;
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            frame = harness.render();
            return frame.width == 1024 && frame.height == 912;
        },
        20000))
        << frame.width << " x " << frame.height;
    EXPECT_EQ(editor.getWidth(), 1024);
    EXPECT_EQ(editor.getHeight(), 912);
}

// The largest editor is 8192 a side at the editor's ratio: the constrainer stops there (the corner, a VST3 host's size
// check, LV2's and CLAP's resizes all go through it), a size set on the editor without asking it (as the VST3 client
// does on a host's onSize) is constrained when it arrives, and a plug-in window around the editor that a host made
// larger (LV2's resize) takes the editor's size again.
TEST(LargestEditor, NoSizeGoesBeyondEightThousandOneHundredAndNinetyTwo)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<PluginEditor> editor(static_cast<PluginEditor*>(processor.createEditor()));
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMaximumWidth(), 8192);
    EXPECT_EQ(constrainer->getMaximumHeight(), 7296);

    // The format clients' window: it gives the editor its own size, constrained (LV2) or as it is (VST3).
    struct ClientWindow : juce::Component
    {
        juce::Component* editor = nullptr;
        bool constrained = false;
        void resized() override
        {
            if (auto* e = dynamic_cast<juce::AudioProcessorEditor*>(editor); e != nullptr && constrained)
                e->setBoundsConstrained(getLocalBounds());
            else if (editor != nullptr)
                editor->setBounds(getLocalBounds());
        }
    } client;
    client.editor = editor.get();
    client.addAndMakeVisible(*editor);

    const auto keepsLimits = [](juce::Rectangle<int> r)
    {
        return r.getWidth() >= 512 && r.getHeight() >= 456 && r.getWidth() <= 8192 && r.getHeight() <= 7296
               && std::abs(static_cast<double>(r.getWidth()) / r.getHeight() - 512.0 / 456.0) < 1.5 / r.getHeight();
    };
    const int sides[] = { 8193, 32768, 100000, 2147483647 };
    for (const bool constrained : { true, false })
        for (const int width : sides)
            for (const int height : { 1, 456, 8193, 2147483647 })
            {
                const auto asked = std::to_string(width) + " x " + std::to_string(height);
                client.constrained = constrained;
                client.setSize(512, 456);
                client.setSize(width, height);
                EXPECT_TRUE(keepsLimits(editor->getBounds())) << asked << ": " << editor->getBounds().toString();
                EXPECT_EQ(client.getBounds(), editor->getBounds()) << asked;
                EXPECT_EQ(editor->getTopLevel().getBounds(), editor->getLocalBounds()) << asked;
                EXPECT_EQ(editor->getEditorConfig().currentWindowSize,
                          (WindowSize{ editor->getWidth(), editor->getHeight() }))
                    << asked;

                editor->setBoundsConstrained({ 0, 0, width, height });
                EXPECT_TRUE(keepsLimits(editor->getBounds())) << asked << ": " << editor->getBounds().toString();
            }
    client.setSize(32768, 29184);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 8192, 7296));
    client.removeChildComponent(editor.get());
}

TEST_F(EditorWindow, ReopensWithTheSavedSizeAndTheme)
{
    const auto theme = writeTheme("reopen.json", testThemeDocument("#102030FF", "#405060FF", "#708090FF", "#A0B0C0FF"));
    open();
    ::testing::internal::CaptureStdout();
    harness.editor->getUIConfigProvider().loadTheme(theme); // as the menu does
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), theme + "\n");
    EXPECT_EQ(harness.editor->getEditorConfig().theme, theme);
    harness.editor->setSize(700, 623);
    harness.close();

    const auto saved = savedSettings();
    EXPECT_EQ(saved["currentWindowSize"], nlohmann::json::parse("[700, 623]"));
    EXPECT_EQ(saved["theme"], theme);

    open();
    EXPECT_EQ(harness.editor->getWidth(), 700);
    EXPECT_EQ(harness.editor->getHeight(), 623);
    EXPECT_EQ(harness.editor->getUIConfigProvider().config.colors.background, Color::fromHexString("#102030FF"));
    // Between the mode panels A and B, scaled from 512 x 456: the lower half in the theme's colour.
    const auto frame = harness.render();
    EXPECT_TRUE(nearRgb(frame.rgb(172 * 700 / 512, 300 * 623 / 456), { 0x70, 0x80, 0x90 }));
}

TEST_F(EditorWindow, StaleThemePathAndSmallSavedSizeAreKept)
{
    writeSettings(
        { { "currentWindowSize", { 300, 200 } }, { "theme", "/no/such/theme.json" }, { "targetFrameRate", 144 } });
    open();
    EXPECT_EQ(harness.editor->getWidth(), 300); // restored exactly, not through the constrainer
    EXPECT_EQ(harness.editor->getHeight(), 200);
    EXPECT_EQ(harness.editor->getTimerInterval(), 6);
    EXPECT_TRUE(harness.editor->getUIConfigProvider().config == getDefaultUIConfig());
    harness.close();
    EXPECT_EQ(savedSettings()["theme"], "/no/such/theme.json");
}

TEST_F(EditorWindow, ZeroFrameRateRepaintsContinuouslyWithoutTimer)
{
    writeSettings({ { "currentWindowSize", { 512, 456 } }, { "theme", "" }, { "targetFrameRate", 0 } });
    open();
    EXPECT_FALSE(harness.editor->isTimerRunning());
    const int before = harness.probe->frameCount.load();
    EXPECT_TRUE(pumpMessagesUntil([&] { return harness.probe->frameCount.load() >= before + 3; }, 20000));

    // A colour written straight into a control (as a theme load does) reaches the frames without a timer.
    harness.view().backgroundLowerHalf().componentColor = Color::fromHexString("#C02010FF");
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            return harness.probe->renderFrame(harness.editor->getOpenGLContext())
                   && nearRgb(harness.probe->lastFrame().rgb(172, 300), { 0xC0, 0x20, 0x10 });
        },
        20000));
}

TEST(EditorFramePacing, TimerPeriodFromTheTargetFrameRate)
{
    const std::pair<int, int> cases[] = { { 60, 16 },  { 144, 6 }, { 3, 333 }, { 1000, 1 },
                                          { 5000, 1 }, { 0, 0 },   { -10, 0 } };
    for (const auto& [rate, period] : cases)
        EXPECT_EQ(PluginEditor::framePeriodMilliseconds(rate), period) << rate;
}

TEST_F(EditorWindow, EachNewContextBuildsItsProgramsAndFontsAgain)
{
    const auto theme = writeTheme("again.json", testThemeDocument("#102030FF", "#405060FF", "#708090FF", "#A0B0C0FF"));
    open();
    harness.editor->getUIConfigProvider().loadTheme(theme);
    for (int round = 0; round < 3; ++round)
    {
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(harness.reattach()) << "round " << round;
        const auto frame = harness.render();
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(harness.view().shaderCache().contains("flat_color")) << "round " << round;
        EXPECT_TRUE(harness.view().fonts().contains("OpenSansSemiBold")) << "round " << round;
        EXPECT_TRUE(nearRgb(frame.rgb(172, 300), { 0x70, 0x80, 0x90 })) << "round " << round;
    }
    EXPECT_EQ(harness.probe->closedCount.load(), 3);
}

namespace
{
// Sits between the editor's context and its renderer and makes every frame take half a second longer; as each slow
// part begins it posts a message to the message thread and records, when that message is delivered, how long the
// delivery took.
class SlowFrames : public juce::OpenGLRenderer
{
public:
    using Clock = std::chrono::steady_clock;

    struct Deliveries
    {
        std::mutex lock;
        std::vector<double> milliseconds;
    };

    explicit SlowFrames(juce::OpenGLRenderer& r) : inner(r) {}

    void newOpenGLContextCreated() override { inner.newOpenGLContextCreated(); }
    void openGLContextClosing() override { inner.openGLContextClosing(); }
    void renderOpenGL() override
    {
        inner.renderOpenGL();
        const auto posted = Clock::now();
        juce::MessageManager::callAsync(
            [record = deliveries, posted]
            {
                const std::chrono::duration<double, std::milli> delay = Clock::now() - posted;
                const std::scoped_lock guard(record->lock);
                record->milliseconds.push_back(delay.count());
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    std::vector<double> delivered() const
    {
        const std::scoped_lock guard(deliveries->lock);
        return deliveries->milliseconds;
    }

private:
    juce::OpenGLRenderer& inner;
    std::shared_ptr<Deliveries> deliveries = std::make_shared<Deliveries>();
};
} // namespace

// The host's message thread never waits for a frame: while frames take half a second each, a message posted to the
// message thread as a frame's slow part begins is delivered within 50 ms, every time.
TEST_F(EditorWindow, SlowFramesNeverHoldTheMessageThread)
{
    open();
    SlowFrames slow(*harness.probe);
    auto& context = harness.editor->getOpenGLContext();
    context.detach();
    context.setRenderer(&slow);
    context.attachTo(*harness.editor);

    constexpr size_t frames = 6;
    EXPECT_TRUE(pumpMessagesUntil([&] { return slow.delivered().size() >= frames; }, 60000));
    harness.close(); // before the renderer in between goes
    const auto delays = slow.delivered();
    ASSERT_GE(delays.size(), frames);
    for (size_t i = 0; i < delays.size(); ++i)
        EXPECT_LT(delays[i], 50.0) << "message " << i;
}

// The render thread's buffer swaps make round trips on the connection to the X server that the editor's windows share,
// and Xlib keeps every event that arrives during one in its queue, where a loop that polls the connection's socket
// (the host's, or JUCE's driven by the host) does not see it; only data arriving later, such as the reply to the next
// frame's round trip caught before the render thread reads it, would let the loop find it, by chance. Such an event is
// handled all the same: here the pointer moving over the editor, with no frame drawn and nothing else sent meanwhile.
TEST_F(EditorWindow, HandlesWindowEventsLeftInXlibsQueue)
{
    open();
    harness.render();
    harness.editor->stopTimer();
    // Until the frames already asked for are drawn.
    for (int frames = -1; frames != harness.probe->frameCount.load();)
    {
        frames = harness.probe->frameCount.load();
        pumpMessagesUntil([] { return false; }, 100);
    }
    struct Moves : juce::MouseListener
    {
        void mouseMove(const juce::MouseEvent&) override { ++count; }
        int count = 0;
    } moves;
    harness.editor->addMouseListener(&moves, true);
    ASSERT_TRUE(xqueue::queueUnseenMotion(*harness.editor, { 200, 150 }));
    EXPECT_TRUE(pumpMessagesUntil([&] { return moves.count > 0; }, 10000));
    harness.editor->removeMouseListener(&moves);
}
