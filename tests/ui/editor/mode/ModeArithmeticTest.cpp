/*
 * Tests the pure arithmetic behind the mode panels and the frequency display, with no window or
 * context. Each test feeds fixed inputs to static or free helper functions and compares the result
 * exactly or within a tolerance. The helpers cover curve heights, slope cycling, grabbing the
 * nearest curve, value texts, time-button glyphs, mode colours, the ping-pong handle choice, and
 * the combo box's list geometry and opening animation.
 */
#include "ui/editor/display/DisplayComponent.h"
#include "ui/editor/mode/BalanceSliderComponent.h"
#include "ui/editor/mode/ComboBoxComponent.h"
#include "ui/editor/mode/FeedbackSliderComponent.h"
#include "ui/editor/mode/FreeTimeSliderComponent.h"
#include "ui/editor/mode/ModeBandpassComponent.h"
#include "ui/editor/mode/ModeComponent.h"
#include "ui/editor/mode/NoteModifierButtonComponent.h"
#include "ui/editor/mode/PingPongPanSliderComponent.h"
#include "ui/editor/mode/SyncedTimeSliderComponent.h"

#include <gtest/gtest.h>

TEST(ModeArithmetic, CurveHeightIsAWindowFromMinusSixToPlusSixDecibels)
{
    struct Case
    {
        float magnitude, height;
    };
    // The cases fit height = (dB + 6) / 12 clamped to 0..1, with dB = 20 log10(magnitude). So +3
    // dB gives 0.75, -3 dB gives 0.25, and 2.0 (about +6.02 dB) clamps to 1. Zero and negative
    // magnitudes give 0.
    for (const auto c : { Case{ 1.0f, 0.5f }, Case{ 2.0f, 1.0f }, Case{ 4.0f, 1.0f }, Case{ 0.5f, 0.0f },
                          Case{ 0.1f, 0.0f }, Case{ 0.0f, 0.0f }, Case{ -1.0f, 0.0f },
                          Case{ std::pow(10.0f, 3.0f / 20.0f), 0.75f }, Case{ std::pow(10.0f, -3.0f / 20.0f), 0.25f } })
        EXPECT_NEAR(ModeBandpassComponent::curveHeight(c.magnitude), c.height, 1e-5f) << c.magnitude;
}

TEST(ModeArithmetic, SlopeCyclesThroughTheFourSlopes)
{
    EXPECT_EQ(ModeBandpassComponent::nextSlope(0), 1);
    EXPECT_EQ(ModeBandpassComponent::nextSlope(1), 2);
    EXPECT_EQ(ModeBandpassComponent::nextSlope(2), 3);
    EXPECT_EQ(ModeBandpassComponent::nextSlope(3), 0);
    // An out-of-range slope such as 7 goes to 0, not to 7 modulo 4.
    EXPECT_EQ(ModeBandpassComponent::nextSlope(7), 0);
}

TEST(ModeArithmetic, DisplayPicksTheNearestGrabbableCurve)
{
    // 150 Hz, 1 kHz and 6.5 kHz sit at 0.2917, 0.5663 and 0.8373 of the width.
    const std::array<float, 3> p{ DisplayComponent::frequencyPosition(150.0f),
                                  DisplayComponent::frequencyPosition(1000.0f),
                                  DisplayComponent::frequencyPosition(6500.0f) };
    EXPECT_NEAR(p[0], 0.2917f, 1e-4f);
    EXPECT_NEAR(p[1], 0.5663f, 1e-4f);
    EXPECT_NEAR(p[2], 0.8373f, 1e-4f);
    struct Case
    {
        std::array<bool, 3> candidates;
        float u;
        int mode;
    };
    const std::array<bool, 3> all{ true, true, true };
    // At u = 0.43, mode 1 wins narrowly: 0.5663 - 0.43 = 0.1363 against 0.43 - 0.2917 = 0.1383. A
    // false candidate is skipped, so u = 0 goes to mode 1 when mode 0 is excluded; -1 means no
    // curve can be grabbed.
    for (const auto& c : { Case{ all, 0.0f, 0 }, Case{ all, 0.43f, 1 }, Case{ all, 1.0f, 2 },
                           Case{ { false, true, true }, 0.0f, 1 }, Case{ { false, false, false }, 0.5f, -1 } })
        EXPECT_EQ(DisplayComponent::nearestMode(p, c.candidates, c.u), c.mode) << c.u;
    // Equal distances: the earlier mode keeps it.
    EXPECT_EQ(DisplayComponent::nearestMode({ 0.4f, 0.6f, 0.9f }, all, 0.5f), 0);
}

TEST(ModeArithmetic, Texts)
{
    struct Case
    {
        std::string actual, expected;
    };
    // Pan shows C near zero (0.003), otherwise a side letter with the percentage. Free time keeps
    // one decimal up to and including 10 ms and whole numbers above. Feedback is a percentage that
    // may pass 100. Name lookups past the end give an empty string.
    for (const auto& c :
         { Case{ formatPanValue(0.003f), "C" }, Case{ formatPanValue(-0.25f), "L25" },
           Case{ formatPanValue(0.75f), "R75" }, Case{ formatPanValue(-1.0f), "L100" },
           Case{ formatPanValue(0.35f), "R35" }, Case{ FreeTimeSliderComponent::valueText(375.0f), "375ms" },
           Case{ FreeTimeSliderComponent::valueText(7.3f), "7.3ms" },
           Case{ FreeTimeSliderComponent::valueText(10.0f), "10.0ms" },
           Case{ FreeTimeSliderComponent::valueText(12.0f), "12ms" },
           Case{ FeedbackSliderComponent::valueText(0.4f), "40%" },
           Case{ FeedbackSliderComponent::valueText(1.1f), "110%" }, Case{ noteValueName(0), "1/1" },
           Case{ noteValueName(6), "1/64" }, Case{ noteValueName(7), "" },
           Case{ characterMixName(3), "Pitch Shift Mix" }, Case{ characterMixName(10), "" } })
        EXPECT_EQ(c.actual, c.expected);
    // With the flag set, 20 ms is shown as 50 ms, while 80 ms and unflagged values pass through
    // unchanged.
    EXPECT_FLOAT_EQ(FreeTimeSliderComponent::shownTime(20.0f, true), 50.0f);
    EXPECT_FLOAT_EQ(FreeTimeSliderComponent::shownTime(20.0f, false), 20.0f);
    EXPECT_FLOAT_EQ(FreeTimeSliderComponent::shownTime(80.0f, true), 80.0f);
}

TEST(ModeArithmetic, TimeButtonGlyphs)
{
    EXPECT_EQ(NoteModifierButtonComponent::glyphFor(true, 2), std::wstring(1, wchar_t(0x0709)));
    EXPECT_EQ(NoteModifierButtonComponent::glyphFor(false, 0), std::wstring(1, wchar_t(0x070A)));
    EXPECT_EQ(NoteModifierButtonComponent::glyphFor(false, 1), std::wstring(1, wchar_t(0x070E)));
    EXPECT_EQ(NoteModifierButtonComponent::glyphFor(false, 2), std::wstring(1, wchar_t(0x070D)));
    // Index 9, out of range, gets the same glyph as index 1.
    EXPECT_EQ(NoteModifierButtonComponent::glyphFor(false, 9), std::wstring(1, wchar_t(0x070E)));
    EXPECT_FLOAT_EQ(NoteModifierButtonComponent::glyphSizeFactor(true), 1.5f);
    EXPECT_FLOAT_EQ(NoteModifierButtonComponent::glyphSizeFactor(false), 1.25f);
}

TEST(ModeArithmetic, ModeColoursAreFixedPerLetter)
{
    EXPECT_EQ(modeColour("A"), Color::fromHexString("00aaff"));
    EXPECT_EQ(modeColour("B"), Color::fromHexString("eded5e"));
    EXPECT_EQ(modeColour("C"), Color::fromHexString("ff0055"));
    // Every other string, whether empty, lowercase or two letters, gets one fallback colour. Its
    // green of 0.667 is close to 0xaa / 255, mode A's green.
    for (const char* other : { "", "D", "AB", "a" })
        EXPECT_EQ(modeColour(other), Color(0.0f, 0.667f, 1.0f, 1.0f)) << other;
}

TEST(ModeArithmetic, PingPongNearerHandle)
{
    struct Case
    {
        float n, ping, pong;
        int handle;
    };
    // At 0.5, equally far from ping 0 and pong 1, ping (handle 1) is chosen. With ping 0.8 and
    // pong 0.2, n = 0.9 picks ping and n = 0.1 picks pong.
    for (const auto c : { Case{ 0.4f, 0.0f, 1.0f, 1 }, Case{ 0.6f, 0.0f, 1.0f, 2 }, Case{ 0.5f, 0.0f, 1.0f, 1 },
                          Case{ 0.9f, 0.8f, 0.2f, 1 }, Case{ 0.1f, 0.8f, 0.2f, 2 } })
        EXPECT_EQ(PingPongPanSliderComponent::nearerHandle(c.n, c.ping, c.pong), c.handle) << c.n;
}

TEST(ModeArithmetic, ComboListGeometry)
{
    const juce::Rectangle<int> closed{ 100, 200, 80, 20 };
    struct Case
    {
        bool downwards;
        juce::Rectangle<int> area;
        int firstItemY;
    };
    // Four items under a 20 px box give an 80 px list, one box height per item. Opening downwards,
    // the list starts at the box's bottom (220); opening upwards, it ends at the box's top (200 -
    // 80 = 120).
    for (const auto& c : { Case{ true, { 100, 220, 80, 80 }, 220 }, Case{ false, { 100, 120, 80, 80 }, 120 } })
    {
        const auto g = ComboBoxComponent::listGeometry(closed, 4, c.downwards);
        EXPECT_EQ(g.area, c.area);
        EXPECT_EQ(g.firstItemY, c.firstItemY);
    }
    // The panel grows from nothing past its full length and settles there; the texts fade in over the second half.
    EXPECT_EQ(ComboBoxComponent::panelAt(closed, 4, true, 0.0f), juce::Rectangle<int>(100, 220, 80, 0));
    // At 0.14 the panel is already taller than its 80 px, before settling at 0.5. When it opens
    // upward, its bottom stays on the box's top edge at 200.
    EXPECT_GT(ComboBoxComponent::panelAt(closed, 4, true, 0.14f).getHeight(), 80);
    EXPECT_EQ(ComboBoxComponent::panelAt(closed, 4, true, 0.5f), juce::Rectangle<int>(100, 220, 80, 80));
    EXPECT_EQ(ComboBoxComponent::panelAt(closed, 4, false, 0.5f), juce::Rectangle<int>(100, 120, 80, 80));
    EXPECT_EQ(ComboBoxComponent::panelAt(closed, 4, false, 0.0f).getBottom(), 200);
    EXPECT_FLOAT_EQ(ComboBoxComponent::fadeAt(0.05f), 0.0f);
    EXPECT_FLOAT_EQ(ComboBoxComponent::fadeAt(0.15f), 0.5f);
    EXPECT_FLOAT_EQ(ComboBoxComponent::fadeAt(0.3f), 1.0f);
}
