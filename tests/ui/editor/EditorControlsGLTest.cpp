/*
 * Drives the real editor in an on-screen window with synthetic mouse events, then checks what
 * reaches the processor's parameters and what rendered frames show. The fixture skips without a
 * display and deletes the saved editor settings before and after each test. TearDown closes the
 * editor before reading the probe's GL error record, so the record covers the editor's deletion
 * too.
 */
#include "support/ControlScene.h"
#include "support/GLTestWindow.h"
#include "tests/ui/editor/EditorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
class EditorControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        removeEditorSettings();
        ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
    }

    void TearDown() override
    {
        harness.close();
        // The probe is null only when open never got as far as creating it.
        if (harness.probe != nullptr)
        {
            EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
        }
        removeEditorSettings();
    }

    OpenGLTopLevelComponent& top() { return harness.top(); }
    TopLevelTestView view() { return harness.view(); }
    static juce::Point<int> centreOf(const juce::Component& c) { return c.getLocalBounds().getCentre(); }

    // The brightest pixel (by green + blue) inside the area.
    static std::array<int, 3> brightest(const ReadBackFrame& frame, juce::Rectangle<int> area)
    {
        // Sums all three channels and keeps the first maximum met, scanning row by row; an area of
        // pure black, or an empty area, gives {0, 0, 0}.
        std::array<int, 3> best{};
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = frame.rgb(x, y);
                if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2])
                    best = p;
            }
        return best;
    }

    // Each channel within 2 of its neighbour, so red and blue may differ by up to 4: {60, 62, 64}
    // counts as grey.
    static bool isGrey(std::array<int, 3> p) { return std::abs(p[0] - p[1]) <= 2 && std::abs(p[1] - p[2]) <= 2; }

    EditorHarness harness;
};
} // namespace

TEST_F(EditorControls, FadersMoveTheGainsInCompleteGesturesAndResetOnDoubleClick)
{
    auto v = view();
    for (auto* fader : { &v.inputFader(), &v.outputFader() })
    {
        const std::string id = fader == &v.inputFader() ? "InGain" : "OutGain";
        GestureLog gestures(harness.processor, { id.c_str() });
        const auto c = centreOf(*fader);
        mouse::press(*fader, c);
        mouse::drag(*fader, c, c.translated(0, -30));
        mouse::release(*fader, c.translated(0, -30));
        EXPECT_GT(harness.value(id), 1.0f) << id;
        EXPECT_TRUE(gestures.onlyCompleteGestures(id, 1)) << id;

        // Kept so the wheel step is checked against the dragged value rather than the initial one.
        const float dragged = harness.value(id);
        mouse::wheel(*fader, c, -1.0f);
        EXPECT_LT(harness.value(id), dragged) << id;
        EXPECT_TRUE(gestures.onlyCompleteGestures(id, 2)) << id << ": a wheel notch is a gesture of its own";

        mouse::doubleClick(*fader, c);
        EXPECT_FLOAT_EQ(harness.value(id), harness.processor.getPluginConfig().gainConfig.initial) << id;
        EXPECT_TRUE(gestures.onlyCompleteGestures(id, 5)) << id << ": two presses and the reset";
    }
}

TEST_F(EditorControls, ProcessingModeResetsTheChannelBypassesOnlyForRealChanges)
{
    auto& mode = harness.parameter("Processing Mode");
    auto& bypassA = harness.parameter("Bypass ChA");
    auto& bypassB = harness.parameter("Bypass ChB");
    // The condition never holds, so each call just dispatches messages until its limit of 50,
    // letting asynchronous bypass updates run.
    const auto settle = [] { pumpMessagesUntil([] { return false; }, 50); };

    // A click always resets them, each as one complete gesture.
    GestureLog gestures(harness.processor, { "Bypass ChA", "Bypass ChB" });
    bypassA.setValueNotifyingHost(1.0f);
    auto& button = view().footer().getProcessingModeButton();
    mouse::click(button, centreOf(button));
    settle();
    // The click takes the mode to 1, the value that the host change below moves away from.
    EXPECT_EQ(harness.value("Processing Mode"), 1.0f);
    EXPECT_EQ(harness.value("Bypass ChA"), 0.0f);
    EXPECT_EQ(gestures.of("Bypass ChA").begun, 1);
    EXPECT_EQ(gestures.of("Bypass ChA").ended, 1);

    // The host changing the mode resets them; setting it to the value it has does not.
    bypassB.setValueNotifyingHost(1.0f);
    mode.setValueNotifyingHost(0.0f);
    settle();
    EXPECT_EQ(harness.value("Bypass ChB"), 0.0f);
    // The mode is already 0 here, so setting 0 again is no real change and bypass B must keep its
    // 1.
    bypassB.setValueNotifyingHost(1.0f);
    mode.setValueNotifyingHost(0.0f);
    settle();
    EXPECT_EQ(harness.value("Bypass ChB"), 1.0f);

    // A state restored on the host's thread brings its own channel bypasses, whatever its mode.
    mode.setValueNotifyingHost(1.0f);
    bypassA.setValueNotifyingHost(1.0f);
    bypassB.setValueNotifyingHost(0.0f);
    settle();
    juce::MemoryBlock state; // M|S, channel A bypassed
    harness.processor.getStateInformation(state);
    // Moving the mode to 0 first makes the restore itself a mode change, which must still leave
    // the restored bypasses in place.
    mode.setValueNotifyingHost(0.0f);
    settle();
    // The restore runs on a separate thread and is joined before settle, so settle dispatches
    // whatever it posted to the message thread.
    std::thread host([&]
                     { harness.processor.setStateInformation(state.getData(), static_cast<int>(state.getSize())); });
    host.join();
    settle();
    EXPECT_EQ(harness.value("Processing Mode"), 1.0f);
    EXPECT_EQ(harness.value("Bypass ChA"), 1.0f) << "the restored channel bypass stands";

    // So does a preset.
    const auto presetFile = juce::File(harness.processor.getPresetManager().getPresetIO().getPresetFolder())
                                .getChildFile("LR bypassed.preset");
    // Loading this preset changes the mode from 1 to 0 while asking for both bypasses, which must
    // survive the change.
    presetFile.replaceWithText(R"({"Processing Mode": 0, "Bypass ChA": 1, "Bypass ChB": 1, "version": "v1.0.0"})");
    ::testing::internal::CaptureStdout();
    // Standard output is captured around loadPreset and then discarded, keeping it out of the test
    // log.
    harness.processor.getPresetManager().loadPreset(
        { presetFile.getFullPathName().toStdString(), "LR bypassed", "v1.0.0", true, "User" });
    ::testing::internal::GetCapturedStdout();
    settle();
    EXPECT_EQ(harness.value("Processing Mode"), 0.0f);
    EXPECT_EQ(harness.value("Bypass ChA"), 1.0f);
    EXPECT_EQ(harness.value("Bypass ChB"), 1.0f);
    presetFile.deleteFile();
}

TEST_F(EditorControls, FrameShowsTheStripsInTheirColoursAndBypassGreysThem)
{
    auto document = testThemeDocument("#102030FF", "#405060FF", "#708090FF", "#301020FF");
    // #00FF80FF gives the strips red 0, green 255 and blue 128, which the red < 30 and green > 150
    // checks below rely on.
    document["colors"]["sliderInOut"] = { "#00FF80FF" };
    harness.editor->getUIConfigProvider().loadTheme(writeTheme("strips.json", document));

    // Audio through the processor fills the input meters: the read-out shows the held peak.
    harness.processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // 20 blocks of 512 at 48 kHz is about 213 ms of a 0.5-amplitude sine. The sine advances 0.05
    // rad per sample and stays continuous across blocks, because the phase uses block * 512 + i.
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample(ch, i, 0.5f * std::sin(0.05f * static_cast<float>(block * 512 + i)));
        harness.processor.processBlock(buffer, midi);
    }

    const juce::Rectangle<int> inputReadout{ 0, 34, 40, 22 }, outputReadout{ 471, 34, 40, 22 };
    const juce::Rectangle<int> inputLabel{ 0, 199, 40, 17 }, outputLabel{ 471, 199, 40, 17 };
    auto frame = harness.render();
    for (const auto& area : { inputReadout, inputLabel, outputLabel })
    {
        const auto p = brightest(frame, area);
        EXPECT_LT(p[0], 30) << area.toString() << ": the theme's colour has no red";
        EXPECT_GT(p[1], 150) << area.toString();
    }
    // The fader's body above its handle shows the strip's background colour.
    EXPECT_TRUE(nearRgb(frame.rgb(8, 56 + static_cast<int>(168 * 0.38f)), { 0x30, 0x10, 0x20 }, 2));

    // With the global bypass on, the same areas must turn grey yet keep green above 60, so they
    // are greyed rather than blanked.
    harness.parameter("Bypass").setValueNotifyingHost(1.0f);
    frame = harness.render();
    for (const auto& area : { inputReadout, inputLabel, outputLabel })
    {
        const auto p = brightest(frame, area);
        EXPECT_TRUE(isGrey(p)) << area.toString() << ": " << p[0] << " " << p[1] << " " << p[2];
        EXPECT_GT(p[1], 60) << area.toString();
    }
    harness.processor.releaseResources();
}
