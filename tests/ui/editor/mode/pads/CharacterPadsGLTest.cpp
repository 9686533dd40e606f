/*
 * Opens the real editor through EditorHarness in a window with an OpenGL context, with a theme
 * whose only change from the built-in one is zero bloom, and drives its character pads with
 * synthetic mouse events. Tests set parameters with setFromHost, act on a pad or slider, render,
 * and then read parameter values, the tooltip or pixels of the last read-back frame.
 * GestureCounter listens to the processor for the whole test and checks at the end that every
 * gesture was paired. SetUp creates it last, after the pointer has settled, so that setup's own
 * parameter traffic is never counted. TearDown destroys it before the harness closes.
 */
#include "tests/ui/editor/mode/GestureCounter.h"

#include "support/ControlScene.h"
#include "support/GLFrameProbe.h"
#include "support/MessagePump.h"
#include "support/XPointer.h"
#include "tests/ui/editor/EditorHarness.h"

#include "ui/editor/mode/pads/PhasePadComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The character pads of the real editor at twice its built-in size, with a theme without glow (colours exact), every
// control on a clock the test sets, and the pointer resting inside the window over no control (tooltips stay only
// while it is inside).
class CharacterPads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a display or the XTEST extension the test is skipped rather than failed, since
        // the window and the real pointer move below need both.
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        if (!xinput::available())
            GTEST_SKIP() << "no XTEST";
        // Called again in TearDown, so each test both starts and ends without stored editor
        // settings.
        removeEditorSettings();
        ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
        auto document = builtInConfigDocument();
        document["bloom"]["intensity"] = 0.0;
        // The modified document is written to a theme file and loaded through the editor's own
        // provider, the same way a user theme would arrive.
        harness.editor->getUIConfigProvider().loadTheme(writeTheme("pads-bloom0.json", document));
        harness.editor->setSize(1024, 912);
        // Every control shares this one clock, so time moves only when a test writes clock->time;
        // animated pads depend on this to compare frames.
        clock->time = 100.0f;
        for (auto* control : harness.view().renderList())
            control->setMasterClock(clock);
        // Between panels A and B, on the lower half's background.
        const auto a = panel(0).backgroundDelayType.getBounds(), b = panel(1).backgroundDelayType.getBounds();
        // The point is midway between the right edge of panel A's delay-type background and the
        // left edge of panel B's, at A's vertical centre.
        xinput::moveTo(*harness.editor, { (a.getRight() + b.getX()) / 2, a.getCentreY() });
        // The predicate never holds, so this pumps for the full timeout and lets the pointer move
        // and its enter and exit events settle.
        pumpMessagesUntil([] { return false; }, 200);
        // Created only now, so nothing done during setup shows up in its counts.
        gestures = std::make_unique<GestureCounter>(harness.processor);
    }

    void TearDown() override
    {
        // The fine-drag step sets the global modifiers and clears them itself, but an ASSERT can
        // end a test before that; clearing here keeps Shift from leaking into the next test.
        juce::ModifierKeys::currentModifiers = {};
        // The counter keeps a reference to the harness's processor, so it has to go before the
        // harness closes.
        gestures.reset();
        harness.close();
        if (harness.probe != nullptr)
        {
            // Every GL error the probe collected during the test fails it here, even when the
            // test's own checks passed.
            EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
        }
        removeEditorSettings();
    }

    // Sets a parameter as a host would and lets the attachments deliver it.
    void setFromHost(const std::string& id, float normalised)
    {
        // The flag brackets the call, so the counter does not treat this change as a user change
        // made outside a gesture.
        gestures->hostChange = true;
        harness.parameter(id).setValueNotifyingHost(normalised);
        gestures->hostChange = false;
        // Lets the attachments pass the new value on to the controls before the test reads them.
        deliverPostedMessages();
    }
    float normalisedOf(const std::string& id) { return harness.parameter(id).getValue(); }
    float valueOf(const std::string& id) { return harness.value(id); }
    ModeComponent& panel(int k) { return harness.view().mode(static_cast<size_t>(k)); }
    TooltipComponent& tooltip() { return harness.view().tooltip(); }
    void render() { frame = harness.render(); }
    std::array<int, 3> pixel(int x, int y) const { return frame.rgb(x, y); }
    // The brightest red, green or blue value inside the rectangle of the last frame.
    int brightest(juce::Rectangle<int> area) const
    {
        // Compares every channel of every pixel, so one bright channel anywhere is enough; an
        // empty rectangle returns 0.
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                for (int v : frame.rgb(x, y))
                    best = std::max(best, v);
        return best;
    }

    EditorHarness harness;
    std::unique_ptr<GestureCounter> gestures;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ReadBackFrame frame;
};

// One character: its index in the combo box, the x and y parameter names without the "Mode A "
// prefix, and the labels its value tooltip uses.
struct PadRow
{
    int character;
    const char* x;
    const char* y;
    const char* xLabel;
    const char* yLabel;
};

// Listed in character order, so each row's character equals its position, from 0 to 9.
const PadRow padRows[] = {
    { 0, "Tube Drive", "Tube Input", "Drive", "Input" },
    { 1, "BBD Tone", "BBD Noise", "Tone", "Noise" },
    { 2, "Saturation", "Saturation Bias", "Saturation", "Bias" },
    { 3, "Pitch Shift Formant", "Pitch Shift Semitones", "Formant", "Pitch" },
    { 4, "Frequency Shift Spread", "Frequency Shift", "Spread", "Shift" },
    { 5, "Bitcrusher Amount", "Bitcrusher Skew", "Amount", "Skew" },
    { 6, "Disperser Frequency", "Disperser Amount", "Freq", "Amount" },
    { 7, "Flanger Rate", "Flanger Depth", "Rate", "Depth" },
    { 8, "Chorus Rate", "Chorus Depth", "Rate", "Depth" },
    { 9, "Flutter Rate", "Flutter Depth", "Rate", "Depth" },
};

// How far a drag of four steps can land off the exact sum: each step's value is snapped to the parameter's grid,
// which the next step starts from.
float snapTolerance(const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // The normalised width of one grid interval, measured at the start of the range. For example,
    // a linear range of 0 to 100 with interval 1 gives 0.01, and the tolerance is max(0.01, 0.04)
    // = 0.04. An interval of 0 gives 0, which leaves the 0.01 floor.
    const float step = range.convertTo0to1(range.start + range.interval) - range.convertTo0to1(range.start);
    return std::max(0.01f, 4.0f * step);
}

bool isWhole(float v)
{
    // A fixed absolute tolerance, so it covers the float error of values up to the few tens that
    // these parameters hold.
    return std::abs(v - std::round(v)) < 1e-4f;
}
} // namespace

TEST_F(CharacterPads, EachPadShowsWithItsCharacterAndDragsItsTwoParametersInOneGesture)
{
    auto& p = panel(0);
    for (const auto& row : padRows)
    {
        const std::string x = std::string("Mode A ") + row.x, y = std::string("Mode A ") + row.y;
        SCOPED_TRACE(x);
        // Choosing a character lays out only its pad and its mix slider; every other one gets
        // empty bounds, which the loop below checks.
        p.characterComboBox.setSelectedIndex(row.character);
        for (int j = 0; j < 10; ++j)
        {
            EXPECT_EQ(p.pad(j).getBounds().isEmpty(), j != row.character) << j;
            EXPECT_EQ(p.mixSliders[size_t(j)]->getBounds().isEmpty(), j != row.character) << j;
        }
        auto& pad = p.pad(row.character);
        const int w = pad.getWidth(), h = pad.getHeight();
        // A pad of at least 20 pixels, so drags by its full width and height are many pixels long.
        ASSERT_GT(w, 20);
        const bool pitch = row.character == 3;

        // A press changes nothing; a drag by the full width and height moves x by 0.75 and y by 0.5.
        setFromHost(x, 0.2f);
        setFromHost(y, 0.2f);
        // Read back rather than assumed to be 0.2, because the parameter's grid may not hold 0.2
        // exactly.
        const float x0 = normalisedOf(x), y0 = normalisedOf(y);
        // Clears the host's setFromHost traffic, so only this drag's gestures are counted.
        gestures->reset();
        const juce::Point<int> from{ w / 2, h / 2 };
        mouse::press(pad, from);
        EXPECT_FLOAT_EQ(normalisedOf(x), x0);
        // The drag goes right by the width and up by the height; screen y grows downward, so -h
        // raises y.
        mouse::drag(pad, from, from + juce::Point<int>{ w, -h });
        // The tooltip is read while the button is still down. It holds both labels and their
        // current values, as in "Drive: x / Input: y".
        ASSERT_NE(tooltip().info, nullptr);
        EXPECT_EQ(tooltip().info->text, std::string(row.xLabel) + ": "
                                            + pad.xParameter->getCurrentValueAsText().toStdString() + " / " + row.yLabel
                                            + ": " + pad.yParameter->getCurrentValueAsText().toStdString());
        mouse::release(pad, from + juce::Point<int>{ w, -h });
        // The pitch pad rounds each of the drag's four steps to a whole semitone (a 24th of its range), up to half a
        // semitone off each.
        const float xTolerance = pitch ? 2.0f / 24.0f : snapTolerance(*pad.xParameter);
        const float yTolerance = pitch ? 2.0f / 24.0f : snapTolerance(*pad.yParameter);
        // Clamped at 1.0 because a parameter cannot go past its top. From 0.2, x lands near 0.95
        // and y near 0.7.
        EXPECT_NEAR(normalisedOf(x), std::min(x0 + 0.75f, 1.0f), xTolerance);
        EXPECT_NEAR(normalisedOf(y), std::min(y0 + 0.5f, 1.0f), yTolerance);
        if (pitch)
        {
            EXPECT_TRUE(isWhole(valueOf(x))) << valueOf(x);
            EXPECT_TRUE(isWhole(valueOf(y))) << valueOf(y);
        }
        // One press-drag-release is one gesture on each axis, not one per mouse step.
        EXPECT_EQ(gestures->of(x).begun, 1);
        EXPECT_EQ(gestures->of(y).begun, 1);

        // Fine: a quarter of that (and on the pitch pad, Shift keeps the fractions).
        setFromHost(x, 0.2f);
        setFromHost(y, 0.2f);
        const auto shift = mouse::buttons(true, false, true);
        // Set globally for the length of the drag and cleared right after; TearDown clears it as
        // well.
        juce::ModifierKeys::currentModifiers = shift;
        mouse::press(pad, from, shift);
        mouse::drag(pad, from, from + juce::Point<int>{ w, -h }, shift);
        mouse::release(pad, from + juce::Point<int>{ w, -h }, shift);
        juce::ModifierKeys::currentModifiers = {};
        // A quarter of the full drag: 0.75 / 4 = 0.1875 and 0.5 / 4 = 0.125.
        EXPECT_NEAR(normalisedOf(x), x0 + 0.1875f, snapTolerance(*pad.xParameter));
        EXPECT_NEAR(normalisedOf(y), y0 + 0.125f, snapTolerance(*pad.yParameter));
        if (pitch)
        {
            EXPECT_FALSE(isWhole(valueOf(x))) << valueOf(x);
        }

        // The right button, the wheel and host changes move nothing by themselves and show no value tooltip.
        const float x1 = normalisedOf(x), y1 = normalisedOf(y);
        // The tooltip is hidden first, so a null tooltip afterwards shows that none of the
        // following actions opened one.
        harness.top().hideTooltip();
        mouse::press(pad, from, mouse::buttons(false, true));
        mouse::drag(pad, from, from + juce::Point<int>{ w, -h }, mouse::buttons(false, true));
        mouse::release(pad, from, mouse::buttons(false, true));
        mouse::wheel(pad, from, 0.5f);
        setFromHost(y, 0.4f);
        EXPECT_FLOAT_EQ(normalisedOf(x), x1);
        // The host change to y moves the pad's own copy of y as well, while x keeps its value.
        EXPECT_NEAR(pad.normalisedY.load(), 0.4f, 0.01f);
        EXPECT_EQ(tooltip().info, nullptr);
        (void)y1;

        // A double-click restores both defaults and shows the value tooltip.
        mouse::doubleClick(pad, from);
        EXPECT_FLOAT_EQ(normalisedOf(x), pad.xParameter->getDefaultValue());
        EXPECT_FLOAT_EQ(normalisedOf(y), pad.yParameter->getDefaultValue());
        EXPECT_NE(tooltip().info, nullptr);
        // Covers the whole row since the reset above: drags, fine drag, right button, wheel and
        // double-click.
        EXPECT_EQ(gestures->unbalanced(), "");
    }
}

TEST_F(CharacterPads, MixSliderOfTheCharacterResetsToFullMix)
{
    auto& p = panel(2);
    // A normalised value of 7/9 picks character 7 of the ten, the flanger, whose mix slider is the
    // eighth.
    setFromHost("Mode C Character", 7.0f / 9.0f);
    auto& slider = *p.mixSliders[7];
    ASSERT_FALSE(slider.getBounds().isEmpty());
    setFromHost("Mode C Flanger Mix", 0.3f);
    mouse::doubleClick(slider, slider.getLocalBounds().getCentre());
    // The full mix in real units, checked through valueOf and not the normalised value.
    EXPECT_FLOAT_EQ(valueOf("Mode C Flanger Mix"), 1.0f);
    EXPECT_EQ(gestures->unbalanced(), "");
}

TEST_F(CharacterPads, PitchShiftGreysTheShortDelayTimes)
{
    auto& p = panel(0);
    auto& apvts = harness.processor.getApvtsInterface();
    // Switches mode A to the free time control, whose slider is the one being checked.
    setFromHost("Mode A TimeMode", 1.0f);
    setFromHost("Mode A Free Time", apvts.getParameter("Mode A Free Time")->convertTo0to1(20.0f));
    const auto area = p.freeTimeSlider.getBounds();
    const Color blue = modeColour("A");
    const Color grey = blue.toGreyscale();
    // Counts the pixels in the slider's rectangle within 2 of a colour on each channel, after
    // scaling it to 0 to 255 with rounding. For example, a channel of 0.5 gives int(128.0) = 128.
    const auto count = [&](Color c)
    {
        int n = 0;
        for (int yy = area.getY(); yy < area.getBottom(); ++yy)
            for (int xx = area.getX(); xx < area.getRight(); ++xx)
            {
                const auto px = pixel(xx, yy);
                if (std::abs(px[0] - int(c.red * 255.0f + 0.5f)) <= 2
                    && std::abs(px[1] - int(c.green * 255.0f + 0.5f)) <= 2
                    && std::abs(px[2] - int(c.blue * 255.0f + 0.5f)) <= 2)
                    ++n;
            }
        return n;
    };
    struct Step
    {
        int character;
        bool greyed;
    };
    // Only character 3, the pitch shift of padRows, should grey the short times; 0 and 8 come
    // before and after it.
    for (const auto step : { Step{ 0, false }, Step{ 3, true }, Step{ 8, false } })
    {
        setFromHost("Mode A Character", float(step.character) / 9.0f);
        render();
        EXPECT_EQ(p.freeTimeSlider.pitchShiftTimeLimit.load(), step.greyed);
        // The threshold of 10 pixels allows a few stray matches of the other colour, such as at
        // antialiased edges.
        EXPECT_EQ(count(grey) > 10, step.greyed) << step.character;
        EXPECT_EQ(count(blue) > 10, !step.greyed) << step.character;
    }
    // Greying is display only: the free time keeps the 20 that was set.
    EXPECT_NEAR(valueOf("Mode A Free Time"), 20.0f, 0.05f) << "the parameter keeps its value";
}

TEST_F(CharacterPads, AnimatedPadsAdvanceTheirPhaseWithTheClock)
{
    // The expected numbers fit a rate of min + r × (max − min) per second. Here that is 0 + 1 × 2
    // = 2, so 0.05 s adds 0.1, and from 0.95 the phase wraps to 0.05. With a step of 5 s capped at
    // 0.1 s and a rate of 0.1 + 0.5 × 2 = 1.1, the phase reaches 0.11. A negative step leaves the
    // phase as it is.
    EXPECT_NEAR(PhasePadComponent::advancePhase(0.0f, 0.05f, 1.0f, 0.0f, 2.0f), 0.1f, 1e-6f);
    EXPECT_NEAR(PhasePadComponent::advancePhase(0.95f, 0.05f, 1.0f, 0.0f, 2.0f), 0.05f, 1e-5f);
    EXPECT_NEAR(PhasePadComponent::advancePhase(0.0f, 5.0f, 0.5f, 0.1f, 2.1f), 0.11f, 1e-5f); // at most 0.1 s
    EXPECT_NEAR(PhasePadComponent::advancePhase(0.3f, -1.0f, 0.5f, 0.1f, 2.1f), 0.3f, 1e-6f);

    auto& p = panel(1);
    for (int character : { 7, 8, 9 })
    {
        SCOPED_TRACE(character);
        setFromHost("Mode B Character", float(character) / 9.0f);
        // A reference dynamic_cast throws std::bad_cast if any of pads 7 to 9 is not a
        // PhasePadComponent.
        auto& pad = dynamic_cast<PhasePadComponent&>(p.pad(character));
        // For characters 7 to 9, x is the rate in padRows; setting it to 1 gives the fastest
        // motion between the two frames.
        pad.xParameter->setValueNotifyingHost(1.0f);
        deliverPostedMessages();
        const auto area = pad.getBounds();
        const auto padPixels = [&]
        {
            std::vector<int> pixels;
            for (int yy = area.getY(); yy < area.getBottom(); yy += 2)
                for (int xx = area.getX(); xx < area.getRight(); xx += 2)
                    for (int v : pixel(xx, yy))
                        pixels.push_back(v);
            return pixels;
        };
        float t = clock->time;
        render();
        const float phase0 = pad.phase;
        const auto first = padPixels();
        t += 0.03f;
        clock->time = t;
        render();
        // The expected phase uses the same 0.03 s step and rate 1 as the pad should use, with the
        // pad's own rate bounds.
        const float expected = PhasePadComponent::advancePhase(phase0, 0.03f, 1.0f, pad.rateMinimum, pad.rateMaximum);
        EXPECT_NEAR(pad.phase, expected, 1e-4f);
        EXPECT_GT(pad.rateMaximum, 0.0f);
        const auto second = padPixels();
        EXPECT_NE(first, second) << "the picture moves with the clock";
        // A second render without moving the clock must give the same pixels.
        render();
        EXPECT_EQ(padPixels(), second) << "and stands still while the clock does";
        clock->time = t + 1.0f;
    }
}

// Writes a picture of the ten pads as panel A shows them when TESSEL_CHARACTER_PADS_SHEET names a file.
TEST_F(CharacterPads, ContactSheet)
{
    auto& p = panel(0);
    // The sheet is a 5 × 2 grid of cells, each the size of panel A's character background.
    const auto area = p.backgroundDelayCharacter.getBounds();
    juce::Image sheet(juce::Image::RGB, area.getWidth() * 5, area.getHeight() * 2, true);
    for (int c = 0; c < 10; ++c)
    {
        setFromHost("Mode A Character", float(c) / 9.0f);
        // Moves the clock a little before each pad, so animated pads are caught at different
        // phases.
        clock->time += 0.05f;
        render();
        // A pad whose brightest channel is 40 or below is taken as not drawn.
        EXPECT_GT(brightest(p.pad(c).getBounds()), 40) << "pad " << c << " draws";
        for (int yy = 0; yy < area.getHeight(); ++yy)
            for (int xx = 0; xx < area.getWidth(); ++xx)
            {
                const auto px = pixel(area.getX() + xx, area.getY() + yy);
                // Pad c goes to column c % 5 and row c / 5; for example, pad 7 goes to column 2 of
                // row 1.
                sheet.setPixelAt((c % 5) * area.getWidth() + xx, (c / 5) * area.getHeight() + yy,
                                 juce::Colour::fromRGB(juce::uint8(px[0]), juce::uint8(px[1]), juce::uint8(px[2])));
            }
    }
    // Every pad is rendered and checked either way; only the writing of the file depends on the
    // environment variable.
    if (const char* path = std::getenv("TESSEL_CHARACTER_PADS_SHEET"))
    {
        juce::File file(path);
        // juce::FileOutputStream appends to an existing file, so the old one is deleted first.
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, stream));
    }
}
