/*
 * Checks the editor's drawn frames through the CLAP gui extension. Each test opens the editor in
 * an undecorated host window, drives the host's timers and file descriptors with pumpUntil, and
 * inspects frame copies taken by GLXFrameWatch. SetUp deletes editor.json so every test starts
 * from the built-in settings unless it writes its own file, and TearDown expects that no GL errors
 * were collected. open must come before settledFrame, size and close. close destroys the editor
 * and waits for its child window to disappear; the tests then parse the editor.json written at
 * closing with readEditorSettings.
 */
#include "ClapHostWindow.h"
#include "support/ClapTestHost.h"
#include "support/EditorFrameChecks.h"
#include "support/GLXFrameWatch.h"
#include "support/TestTheme.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>

using namespace editor_frame;

namespace
{
// Tessel's data folder as the plug-in finds it in the test process's temporary home folder.
std::filesystem::path dataFolder()
{
    // Built from HOME, so the folder lies under whatever home folder the test process is given.
    return std::filesystem::path(std::getenv("HOME")) / "Documents" / "Hollowmere Studio" / "tessel";
}

nlohmann::json readEditorSettings()
{
    std::ifstream stream(dataFolder() / "editor.json");
    // Parsing without exceptions means a missing or malformed file yields a discarded value
    // instead of throwing; the next line turns anything that is not an object into an empty one,
    // so the tests' value() calls fall back to their defaults.
    auto settings = nlohmann::json::parse(stream, nullptr, false);
    return settings.is_object() ? settings : nlohmann::json::object();
}

// The editor of Tessel.clap, made through the gui extension and embedded in an undecorated host window.
class ClapEditorFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asserted before the display check, so a run without the frame watch fails even where the
        // test would otherwise be skipped.
        ASSERT_TRUE(GLXFrameWatch::isWatching());
        if (!hasDisplay())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(window.isOpen());
        // A fresh plug-in instance for each test, made only once a display and host window are
        // known to exist.
        instance = std::make_unique<ClapInstance>(host);
        gui = instance->extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        ASSERT_NE(gui, nullptr);
        std::error_code ec;
        // The error_code overload makes a missing file a no-op rather than an exception.
        std::filesystem::remove(dataFolder() / "editor.json", ec);
        // Discards errors left from earlier work, so TearDown's check covers only this test.
        GLXFrameWatch::takeErrors();
    }

    void TearDown() override
    {
        // The instance goes first, so GL errors raised while the plug-in tears down its editor are
        // included in the check below.
        instance.reset();
        EXPECT_TRUE(GLXFrameWatch::takeErrors().empty());
    }

    bool open()
    {
        clap_window_t parent{};
        parent.api = CLAP_WINDOW_API_X11;
        parent.x11 = window.id();
        // Short-circuits: set_parent runs only after create succeeds and show only after
        // set_parent, and any false ends the chain with false.
        return gui->create(instance->plugin(), CLAP_WINDOW_API_X11, false)
               && gui->set_parent(instance->plugin(), &parent) && gui->show(instance->plugin());
    }

    void close()
    {
        gui->destroy(instance->plugin());
        // The editor's X window goes away asynchronously, so this waits for the host window to
        // have no children; the result is ignored, so close waits at most the default ten seconds.
        pumpUntil(host, instance->plugin(), [&] { return window.children().empty(); });
    }

    bool waitForFrames(int count)
    {
        // The target is relative to frames already swapped, so earlier frames do not count: with
        // 40 swapped and count 3, this waits until 43.
        const int target = GLXFrameWatch::swappedFrames() + count;
        return pumpUntil(
            host, instance->plugin(), [&] { return GLXFrameWatch::swappedFrames() >= target; },
            std::chrono::milliseconds(30000));
    }

    // Copies frames until one satisfies the condition (or the time is up); returns the last one copied.
    SwappedFrame settledFrame(const std::function<bool(const SwappedFrame&)>& condition = [](const SwappedFrame&)
                              { return true; })
    {
        // Three new frames first, so the editor is already drawing before copies are requested.
        EXPECT_TRUE(waitForFrames(3)) << "the editor draws frames";
        SwappedFrame frame;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end)
        {
            // One copy per pass: request, pump until it is ready, take it. If no copy arrives
            // within 30 seconds the loop stops and the last copy taken, possibly a default
            // SwappedFrame, is returned.
            GLXFrameWatch::requestFrame();
            if (!pumpUntil(
                    host, instance->plugin(), [] { return GLXFrameWatch::frameReady(); },
                    std::chrono::milliseconds(30000)))
                break;
            frame = GLXFrameWatch::takeFrame();
            if (condition(frame))
                break;
        }
        return frame;
    }

    // The result of get_size is ignored, so a failed call reports 0 x 0.
    std::pair<uint32_t, uint32_t> size() const
    {
        uint32_t width = 0, height = 0;
        gui->get_size(instance->plugin(), &width, &height);
        return { width, height };
    }

    // false makes an override-redirect window, which the window manager leaves without frame or
    // title bar.
    HostWindow window{ false };
    ClapTestHost host;
    std::unique_ptr<ClapInstance> instance;
    // Taken from the current instance, so it is fetched again in every SetUp.
    const clap_plugin_gui_t* gui = nullptr;
};
} // namespace

// Without "editor.json" the editor opens at the built-in size and draws frames with the built-in look (bloom on),
// without GL errors; closing it writes the size.
TEST_F(ClapEditorFrames, OpensAtTheBuiltInSizeAndDrawsWithoutGLErrors)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(size(), std::make_pair(uint32_t(builtInWidth), uint32_t(builtInHeight)));
    const auto frame = settledFrame();
    EXPECT_EQ(frame.width, builtInWidth);
    EXPECT_EQ(frame.height, builtInHeight);
    // A cleared window shows a single colour; more than 16 distinct colours shows that the editor
    // drew something.
    EXPECT_GT(distinctColours(frame), 16u) << "the frame shows the editor, not a cleared window";
    EXPECT_TRUE(GLXFrameWatch::takeErrors().empty());
    close();

    const auto settings = readEditorSettings();
    EXPECT_EQ(settings.value("currentWindowSize", nlohmann::json()), nlohmann::json({ builtInWidth, builtInHeight }));
    // The default "?" makes a missing key fail; the built-in look is expected to be written as an
    // empty theme.
    EXPECT_EQ(settings.value("theme", std::string("?")), "");
}

// The host's sizes pass through adjust_size: the aspect ratio and the minimum size hold, the frames follow, and the
// size at closing is the size at the next opening.
TEST_F(ClapEditorFrames, KeepsAspectRatioAndMinimumSizeWhileResized)
{
    ASSERT_TRUE(open());
    settledFrame();
    ASSERT_TRUE(gui->can_resize(instance->plugin()));
    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE(gui->get_resize_hints(instance->plugin(), &hints));
    EXPECT_TRUE(hints.preserve_aspect_ratio);
    EXPECT_TRUE(
        keepsAspectRatio(static_cast<int>(hints.aspect_ratio_width), static_cast<int>(hints.aspect_ratio_height)));

    struct Request
    {
        uint32_t width, height;
    };
    std::pair<int, int> lastSize;
    // A square larger than the built-in size, one below the minimum size, and one in between, each
    // adjusted before it is set.
    for (const auto request : { Request{ 1024, 1024 }, Request{ 300, 200 }, Request{ 800, 720 } })
    {
        SCOPED_TRACE(std::to_string(request.width) + " x " + std::to_string(request.height));
        uint32_t width = request.width, height = request.height;
        ASSERT_TRUE(gui->adjust_size(instance->plugin(), &width, &height));
        EXPECT_TRUE(keepsAspectRatio(static_cast<int>(width), static_cast<int>(height))) << width << " x " << height;
        EXPECT_TRUE(keepsMinimumSize(static_cast<int>(width), static_cast<int>(height))) << width << " x " << height;
        ASSERT_TRUE(gui->set_size(instance->plugin(), width, height));
        // Frames already under way may still have the old size, so copies are taken until one has
        // the size just set.
        const auto frame =
            settledFrame([&](const SwappedFrame& f)
                         { return f.width == static_cast<int>(width) && f.height == static_cast<int>(height); });
        EXPECT_EQ(frame.width, static_cast<int>(width));
        EXPECT_EQ(frame.height, static_cast<int>(height));
        // Holds the last frame's size, which equals the final set size when the condition matched.
        lastSize = { frame.width, frame.height };
    }
    close();
    // SetUp runs only once per test, so the editor.json written here is still present for the
    // reopening below.
    EXPECT_EQ(readEditorSettings().value("currentWindowSize", nlohmann::json()),
              nlohmann::json({ lastSize.first, lastSize.second }));

    ASSERT_TRUE(open());
    EXPECT_EQ(size(), std::make_pair(uint32_t(lastSize.first), uint32_t(lastSize.second)));
    const auto frame = settledFrame();
    EXPECT_EQ(frame.width, lastSize.first);
    EXPECT_EQ(frame.height, lastSize.second);
    close();
}

// A saved size and theme are restored at opening, and closing writes them back.
TEST_F(ClapEditorFrames, RestoresTheSavedSizeAndTheme)
{
    // SetUp only removes editor.json, so the folder may not exist yet; the test theme is written
    // with a known lower-half colour.
    std::filesystem::create_directories(dataFolder());
    const auto theme = (dataFolder() / "test-theme.json").string();
    ASSERT_TRUE(writeTestTheme(theme, testLowerHalfColourText));
    // The file is written directly, so the editor first opens at 640 x 570 with the test theme
    // rather than with the built-in settings.
    std::ofstream(dataFolder() / "editor.json") << nlohmann::json{
        { "currentWindowSize", { 640, 570 } }, { "theme", theme }, { "targetFrameRate", 60 }
    }.dump();

    // The second opening reads what the first closing wrote, so a value lost on writing back shows
    // up there.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(open());
        EXPECT_EQ(size(), std::make_pair(640u, 570u));
        const auto frame = settledFrame();
        EXPECT_EQ(frame.width, 640);
        EXPECT_EQ(frame.height, 570);
        // A background point in the lower half, where the test theme's colour is expected.
        const auto [x, y] = lowerHalfBackgroundPoint(frame.width, frame.height);
        EXPECT_EQ(frame.rgb(x, y), testLowerHalfColour) << "the saved theme's colours";
        close();
        const auto settings = readEditorSettings();
        EXPECT_EQ(settings.value("currentWindowSize", nlohmann::json()), nlohmann::json({ 640, 570 }));
        EXPECT_EQ(settings.value("theme", std::string()), theme);
    }
}

// The bloom pass works on the real frame: the same picture with a strong bloom is lighter around what glows, and
// nowhere darker.
TEST_F(ClapEditorFrames, BloomBrightensTheFrame)
{
    std::filesystem::create_directories(dataFolder());
    // Writes a theme with the given bloom intensity, opens at the built-in size, copies a settled
    // frame and closes. Both frames share one size, so their pixels can be compared one to one.
    const auto frameWithBloom = [&](double intensity, const char* name)
    {
        const auto theme = (dataFolder() / name).string();
        EXPECT_TRUE(writeTestTheme(theme, testLowerHalfColourText, intensity));
        std::ofstream(dataFolder() / "editor.json") << nlohmann::json{
            { "currentWindowSize", { builtInWidth, builtInHeight } }, { "theme", theme }, { "targetFrameRate", 60 }
        }.dump();
        EXPECT_TRUE(open());
        const auto frame = settledFrame();
        close();
        return frame;
    };
    const auto without = frameWithBloom(0.0, "no-bloom.json");
    const auto with = frameWithBloom(1.0, "strong-bloom.json");
    // An empty frame means no copy arrived within settledFrame's time limit.
    ASSERT_FALSE(without.empty());
    ASSERT_FALSE(with.empty());
    const auto comparison = compareBloom(without, with);
    // compareBloom counts pixels that are lighter and darker with bloom: more than 100 must be
    // lighter and none darker.
    EXPECT_GT(comparison.brighter, 100u);
    EXPECT_EQ(comparison.darker, 0u);
}

// Fifty openings and closings while another thread processes audio: no GL error, no crash, audio stays finite, and
// (checked by ctest on the program's output) no object left alive when the module unloads.
TEST_F(ClapEditorFrames, SurvivesFiftyOpenCloseCyclesWhileAudioRuns)
{
    // The instance is activated so the audio thread may call process.
    ASSERT_TRUE(instance->activate(48000.0, 512));
    std::atomic<bool> running{ true };
    std::atomic<bool> finite{ true };
    std::atomic<int> blocks{ 0 };
    // The audio thread waits on this until host.audioThread holds its id, so every process call
    // comes from the thread the host knows as the audio thread.
    std::promise<void> registered;
    std::thread audio(
        [&, ready = registered.get_future()]() mutable
        {
            ready.wait();
            // A fixed seed gives the same noise in -0.5 to 0.5 on every run.
            std::minstd_rand random(16);
            std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
            std::vector<float> left(512), right(512);
            ClapEventList events;
            ClapOutputEvents out;
            while (running.load())
            {
                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = noise(random);
                    right[i] = noise(random);
                }
                instance->process(left.data(), right.data(), 512, events, out);
                for (size_t i = 0; i < left.size(); ++i)
                    if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                        finite = false;
                // Output events are cleared after each block so they do not pile up over the test.
                out.received.clear();
                ++blocks;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    host.audioThread = audio.get_id();
    registered.set_value();

    // Stops early once a fatal failure has been recorded.
    for (int cycle = 0; cycle < 50 && !HasFatalFailure(); ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(open());
        EXPECT_TRUE(waitForFrames(1)) << "the editor draws";
        close();
        const auto errors = GLXFrameWatch::takeErrors();
        // GoogleTest evaluates the message only when the assertion fails, so front() is called
        // only on a non-empty list.
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    running = false;
    audio.join();
    // After the join, the main thread is the host's audio thread again for the rest of the test.
    host.audioThread = std::this_thread::get_id();
    EXPECT_TRUE(finite.load());
    // More than 50 blocks shows that audio kept running alongside the 50 cycles.
    EXPECT_GT(blocks.load(), 50);
}
