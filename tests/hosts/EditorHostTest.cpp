#include "HostedEditor.h"
#include "InnerEmbedding.h"
#include "support/EditorFrameChecks.h"
#include "support/TestTheme.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

using namespace editor_frame;

namespace
{
bool hasDisplay()
{
    const auto display = juce::SystemStats::getEnvironmentVariable("DISPLAY", {});
    return display.isNotEmpty();
}

// The editor of the built VST3 and LV2 bundles, opened through JUCE's hosting classes in a real window.
class HostedEditorTest : public ::testing::TestWithParam<PluginFormat>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLXFrameWatch::isWatching());
        if (!hasDisplay())
            GTEST_SKIP() << "no X display";
        plugin = loadTessel(GetParam(), sampleRate, blockSize);
        ASSERT_NE(plugin, nullptr);
        plugin->enableAllBuses();
        plugin->prepareToPlay(sampleRate, blockSize);
        editorSettingsFile().deleteFile();
        GLXFrameWatch::takeErrors();
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
        EXPECT_TRUE(GLXFrameWatch::takeErrors().empty());
        EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0) << "windows left behind by the test:\n"
                                                                      << describeDesktopComponents();
    }

    // The size of the frames the editor draws, once it has drawn a few.
    SwappedFrame settledFrame(const std::function<bool(const SwappedFrame&)>& condition = [](const SwappedFrame&)
                              { return true; })
    {
        EXPECT_TRUE(waitForFrames(3)) << "the editor draws frames";
        return captureFrameWhere(condition);
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

std::string testThemePath()
{
    return tesselDataFolder().getChildFile("test-theme.json").getFullPathName().toStdString();
}
} // namespace

// Without "editor.json" the editor opens at the built-in size, draws frames with the built-in look (bloom on) and
// the driver reports no GL error; closing it writes the size, no theme and 60 frames per second.
TEST_P(HostedEditorTest, OpensAtTheBuiltInSizeAndDrawsWithoutGLErrors)
{
    HostedEditor editor(*plugin);
    ASSERT_NE(editor.get(), nullptr);
    EXPECT_EQ(editor.get()->getWidth(), builtInWidth);
    EXPECT_EQ(editor.get()->getHeight(), builtInHeight);

    const auto frame = settledFrame();
    EXPECT_EQ(frame.width, builtInWidth);
    EXPECT_EQ(frame.height, builtInHeight);
    EXPECT_GT(distinctColours(frame), 16u) << "the frame shows the editor, not a cleared window";
    EXPECT_TRUE(GLXFrameWatch::takeErrors().empty());

    editor.close();
    const auto settings = readEditorSettings();
    EXPECT_EQ(settings.value("currentWindowSize", nlohmann::json()), nlohmann::json({ builtInWidth, builtInHeight }));
    EXPECT_EQ(settings.value("theme", std::string("?")), "");
    EXPECT_EQ(settings.value("targetFrameRate", 0), 60);
}

// The host's resizes keep the aspect ratio and the minimum size; the size at closing is the size at the next opening.
// Each size is left to the window manager before the next (see waitForWindowSize).
TEST_P(HostedEditorTest, KeepsAspectRatioAndMinimumSizeWhileResized)
{
    std::pair<int, int> lastSize;
    {
        HostedEditor editor(*plugin);
        ASSERT_NE(editor.get(), nullptr);
        settledFrame();
        const auto resizeHostWindow = [&editor](int width, int height)
        {
            EXPECT_TRUE(waitForWindowSize(*editor.get())) << describeWindowTree(*editor.get());
            editor.get()->setSize(width, height);
            EXPECT_TRUE(waitForWindowSize(*editor.get())) << describeWindowTree(*editor.get());
        };

        resizeHostWindow(1024, 1024);
        auto frame = settledFrame([](const SwappedFrame& f) { return f.width > builtInWidth; });
        EXPECT_TRUE(keepsAspectRatio(frame.width, frame.height)) << frame.width << " x " << frame.height;
        EXPECT_GE(frame.width, 1000);

        resizeHostWindow(300, 200);
        frame = settledFrame([](const SwappedFrame& f) { return f.width < 1000; });
        EXPECT_TRUE(keepsMinimumSize(frame.width, frame.height)) << frame.width << " x " << frame.height;
        EXPECT_TRUE(keepsAspectRatio(frame.width, frame.height)) << frame.width << " x " << frame.height;

        resizeHostWindow(800, 720);
        frame = settledFrame([](const SwappedFrame& f) { return f.width > 700; });
        EXPECT_TRUE(keepsAspectRatio(frame.width, frame.height)) << frame.width << " x " << frame.height;
        lastSize = { frame.width, frame.height };
    }
    const auto settings = readEditorSettings();
    EXPECT_EQ(settings.value("currentWindowSize", nlohmann::json()),
              nlohmann::json({ lastSize.first, lastSize.second }));

    HostedEditor reopened(*plugin);
    ASSERT_NE(reopened.get(), nullptr);
    const auto frame = settledFrame();
    EXPECT_EQ(frame.width, lastSize.first);
    EXPECT_EQ(frame.height, lastSize.second);
}

// Sizes a host may give its editor, from nothing to the largest it can pass: the plug-in's editor takes a size of its
// aspect ratio between its minimum and 8192 a side and goes on drawing at it. (VST3 and LV2 pass sizes as 32-bit signed
// numbers, so INT_MAX stands in for UINT32_MAX. JUCE's VST3 hosting asks the plug-in to check each size first; its
// LV2 hosting passes the size on as it is.) The host's editor sits in a host window of modest size, as the host's own
// windows could not be made that large.
TEST_P(HostedEditorTest, HostSizesStayWithinTheLargestEditor)
{
    juce::Component hostWindow;
    hostWindow.setSize(builtInWidth, builtInHeight);
    hostWindow.addToDesktop(0);
    hostWindow.setVisible(true);
    {
        HostedEditor editor(*plugin, hostWindow);
        ASSERT_NE(editor.get(), nullptr);
        settledFrame();

        const int largestHeight = 8192 * builtInHeight / builtInWidth;
        bool drawnSmall = true;
        for (const int side : { 0, 1, 8193, 32767, 32768, 100000, std::numeric_limits<int>::max(), 1 })
        {
            // JUCE's LV2 hosting gives its own embedding window the size as it is, before the plug-in sees it, and
            // the X server refuses a window of width 0 or of 32767 and more (Xlib's default handler then ends the
            // host): the host's own limits. The plug-in's side of such sizes is tested with the LV2 client's
            // resizing in the interface tests (LargestEditor).
            if (GetParam() == PluginFormat::lv2 && (side == 0 || side >= 32767))
                continue;
            SCOPED_TRACE(side);
            editor.get()->setSize(side, side);
            const bool small = side <= builtInWidth;
            if (GetParam() == PluginFormat::vst3)
            {
                // The host took the size the plug-in's check gave.
                EXPECT_EQ(editor.get()->getWidth(), small ? builtInWidth : 8192);
                EXPECT_EQ(editor.get()->getHeight(), small ? builtInHeight : largestHeight);
            }
            // A frame at each size the editor took (a frame at the largest size takes a software renderer seconds).
            if (small == drawnSmall && side != 8193)
                continue;
            const auto frame = captureFrameWhere(
                [&](const SwappedFrame& f)
                { return small ? f.width == builtInWidth && f.height == builtInHeight : f.width == 8192; },
                120000);
            EXPECT_EQ(frame.width, small ? builtInWidth : 8192);
            EXPECT_EQ(frame.height, small ? builtInHeight : largestHeight);
            drawnSmall = small;
        }
        EXPECT_TRUE(GLXFrameWatch::takeErrors().empty());
    }
    hostWindow.removeFromDesktop();
}

// A saved size and theme are restored at opening, and closing writes them back.
TEST_P(HostedEditorTest, RestoresTheSavedSizeAndTheme)
{
    ASSERT_TRUE(tesselDataFolder().createDirectory());
    ASSERT_TRUE(writeTestTheme(testThemePath(), testLowerHalfColourText));
    writeEditorSettings(640, 570, testThemePath());

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        {
            HostedEditor editor(*plugin);
            ASSERT_NE(editor.get(), nullptr);
            EXPECT_EQ(editor.get()->getWidth(), 640);
            EXPECT_EQ(editor.get()->getHeight(), 570);
            const auto frame = settledFrame();
            EXPECT_EQ(frame.width, 640);
            EXPECT_EQ(frame.height, 570);
            const auto [x, y] = lowerHalfBackgroundPoint(frame.width, frame.height);
            EXPECT_EQ(frame.rgb(x, y), testLowerHalfColour) << "the saved theme's colours";
        }
        const auto settings = readEditorSettings();
        EXPECT_EQ(settings.value("currentWindowSize", nlohmann::json()), nlohmann::json({ 640, 570 }));
        EXPECT_EQ(settings.value("theme", std::string()), testThemePath());
    }
}

// JUCE's LV2 hosting embeds the plug-in's window in a window of an inner embedding component of its own, which sizes
// the plug-in's window to its bounds. Under load that component is sometimes left at 1 x 1 when the editor opens
// (while its own window has the editor's size): the plug-in's window is then made 1 x 1 by the window system, not by
// the host's resize request. The editor keeps its size, gives its window that size again and the host's embedding
// follows it; closing saves the size the editor had.
TEST_P(HostedEditorTest, KeepsItsSizeWhenTheEmbeddingShrinksItsWindow)
{
    if (GetParam() != PluginFormat::lv2)
        GTEST_SKIP() << "only JUCE's LV2 hosting embeds the plug-in's window through an embedding component of its own";
    ASSERT_TRUE(tesselDataFolder().createDirectory());
    writeEditorSettings(640, 570, "");
    {
        HostedEditor editor(*plugin);
        ASSERT_NE(editor.get(), nullptr);
        const auto before = settledFrame();
        ASSERT_EQ(before.width, 640);
        ASSERT_EQ(before.height, 570);

        auto* embedding = innerEmbeddingOf(*editor.get());
        ASSERT_NE(embedding, nullptr) << "the host's inner embedding component of this editor; the desktop holds:\n"
                                      << describeDesktopComponents();
        const auto embeddingHasTheEditorsSize = [&]
        { return pumpMessagesUntil([&] { return embedding->getBounds() == juce::Rectangle<int>(640, 570); }, 30000); };
        ASSERT_TRUE(embeddingHasTheEditorsSize()) << embedding->getBounds().toString();
        embedding->setSize(1, 1);
        sendBufferedRequests();

        EXPECT_TRUE(embeddingHasTheEditorsSize()) << embedding->getBounds().toString() << "\n"
                                                  << describeWindowTree(*editor.get());
        const auto after = captureFrameWhere([](const SwappedFrame& f) { return f.width == 640 && f.height == 570; });
        EXPECT_EQ(after.width, 640);
        EXPECT_EQ(after.height, 570);
        EXPECT_EQ(editor.get()->getWidth(), 640);
        EXPECT_EQ(editor.get()->getHeight(), 570);
    }
    EXPECT_EQ(readEditorSettings().value("currentWindowSize", nlohmann::json()), nlohmann::json({ 640, 570 }));
}

// A person never sees the new window's empty surface (black, or what lay behind it) while the editor builds its
// programs: the first frame the editor shows is the theme's background, all over.
TEST_P(HostedEditorTest, ShowsTheThemeBackgroundFirst)
{
    std::ifstream themeStream(std::string(TESSEL_RESOURCES_DIR) + "/plugin_ui_default.json");
    const auto theme = nlohmann::json::parse(themeStream);
    const auto hex = theme["colors"]["background"][0].get<std::string>();
    const auto background = static_cast<std::uint32_t>(std::stoul(hex.substr(1, 6), nullptr, 16));

    GLXFrameWatch::requestFrame();
    HostedEditor editor(*plugin);
    ASSERT_NE(editor.get(), nullptr);
    ASSERT_TRUE(pumpMessagesUntil([] { return GLXFrameWatch::frameReady(); }, 30000));
    const auto first = GLXFrameWatch::takeFrame();
    ASSERT_FALSE(first.empty());
    int others = 0;
    for (int y = 0; y < first.height; y += 4)
        for (int x = 0; x < first.width; x += 4)
            if (first.rgb(x, y) != background)
                ++others;
    EXPECT_EQ(others, 0) << "points of the first frame that are not the background " << hex;
}

// The bloom pass works on the real frame: the same picture with a strong bloom is lighter around what glows, and
// nowhere darker.
TEST_P(HostedEditorTest, BloomBrightensTheFrame)
{
    ASSERT_TRUE(tesselDataFolder().createDirectory());
    const auto frameWithBloom = [&](double intensity)
    {
        const auto theme = tesselDataFolder().getChildFile("bloom-" + juce::String(intensity) + ".json");
        EXPECT_TRUE(writeTestTheme(theme.getFullPathName().toStdString(), testLowerHalfColourText, intensity));
        writeEditorSettings(builtInWidth, builtInHeight, theme.getFullPathName().toStdString());
        HostedEditor editor(*plugin);
        EXPECT_NE(editor.get(), nullptr);
        return settledFrame();
    };
    const auto without = frameWithBloom(0.0);
    const auto with = frameWithBloom(1.0);
    ASSERT_FALSE(without.empty());
    ASSERT_FALSE(with.empty());
    const auto comparison = compareBloom(without, with);
    EXPECT_GT(comparison.brighter, 100u);
    EXPECT_EQ(comparison.darker, 0u);
}

// Fifty openings and closings while another thread processes audio: no GL error, no crash, audio stays finite, and
// (checked by ctest on the program's output) no object left alive when the plug-in module unloads.
TEST_P(HostedEditorTest, SurvivesFiftyOpenCloseCyclesWhileAudioRuns)
{
    std::atomic<bool> running{ true };
    std::atomic<bool> finite{ true };
    std::atomic<int> blocks{ 0 };
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            juce::Random random(16);
            while (running.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample(ch, i, random.nextFloat() - 0.5f);
                plugin->processBlock(buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        if (!std::isfinite(buffer.getSample(ch, i)))
                            finite = false;
                ++blocks;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

    for (int cycle = 0; cycle < 50 && !HasFatalFailure(); ++cycle)
    {
        SCOPED_TRACE(cycle);
        HostedEditor editor(*plugin);
        ASSERT_NE(editor.get(), nullptr);
        EXPECT_TRUE(waitForFrames(1)) << "the editor draws";
        const auto errors = GLXFrameWatch::takeErrors();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    running = false;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_GT(blocks.load(), 50);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedEditorTest, ::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                         [](const auto& info) { return std::string(formatName(info.param)); });
