/*
 * Tests the gain strip's two controls, the fader and its peak readout. Static checks cover the
 * mapping of a meter level onto the -24 to +3 dB scale, the label and readout boxes scaled by the
 * parent width, and the readout's dB conversion and fade-in. A GL fixture then places a fader
 * bound to InGain above a peak readout, both reading two LevelMeters owned by the fixture. The
 * tests drive gestures and tooltips with the mouse, feed levels into the meters and read meter
 * columns, readout alpha and bypass greying from rendered pixels.
 */
#include "support/EditorControlScene.h"

#include "dsp/LevelMeter.h"
#include "ui/editor/gain/GainSliderComponent.h"
#include "ui/editor/gain/PeakTextDisplayComponent.h"
#include "ui/framework/basics/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Feeds a meter a constant level until both its follower and its held peak sit at it.
void feed(LevelMeter& meter, float level)
{
    const std::vector<float> block(4096, level);
    meter.process(block.data(), block.size(), 1.0f);
}
} // namespace

TEST(GainSliderComponent, MeterValuesOnTheScaleFromMinus24ToPlus3Decibels)
{
    struct Case
    {
        float level;
        float expected;
    };
    // The scale spans 27 dB from -24 to +3. Level 1.0 is 0 dB, 24 dB above the floor, so it maps
    // to 24/27, and 0.5011872 (about -6 dB) maps to 18/27. Levels above +3 dB clamp to 1, while
    // 0.01 (-40 dB), zero and negative levels clamp to 0.
    for (const auto& c : { Case{ 1.0f, 24.0f / 27.0f }, Case{ 2.0f, 1.0f }, Case{ 10.0f, 1.0f }, Case{ 0.01f, 0.0f },
                           Case{ 0.0f, 0.0f }, Case{ -1.0f, 0.0f }, Case{ 0.5011872f, 18.0f / 27.0f } })
        EXPECT_NEAR(GainSliderComponent::levelToScale(c.level, -24.0f, 3.0f), c.expected, 1e-5f) << c.level;
    // With a null meter the value is -1, which hides that side.
    EXPECT_EQ(GainSliderComponent::meterValue(nullptr, -24.0f, 3.0f), -1.0f) << "no meter hides that side";

    LevelMeter meter;
    feed(meter, 1.0f);
    EXPECT_NEAR(GainSliderComponent::meterValue(&meter, -24.0f, 3.0f), 24.0f / 27.0f, 1e-5f);
}

TEST(GainSliderComponent, LabelAndReadoutBoxesFollowTheParentWidth)
{
    struct Case
    {
        int parentWidth;
        float size;
        juce::Rectangle<int> label;   // of a fader at (10, 100, 40, 200)
        juce::Rectangle<int> readout; // of a read-out at (10, 20, 40, 60)
    };
    // The label box always ends 8 px above the fader's bottom: 300 - 33 - 8 = 259 at width 1000.
    // Widths 300 and 512 both give size 17, so the size does not shrink below that.
    for (const auto& c : { Case{ 1000, 33.0f, { 10, 259, 40, 33 }, { 10, 41, 40, 19 } },
                           Case{ 300, 17.0f, { 10, 275, 40, 17 }, { 10, 31, 40, 10 } },
                           Case{ 512, 17.0f, { 10, 275, 40, 17 }, { 10, 31, 40, 10 } },
                           Case{ 2000, 50.0f, { 10, 242, 40, 50 }, { 10, 52, 40, 30 } } })
    {
        EXPECT_FLOAT_EQ(GainSliderComponent::labelSize(c.parentWidth), c.size) << c.parentWidth;
        EXPECT_EQ(GainSliderComponent::labelBounds({ 10, 100, 40, 200 }, c.parentWidth), c.label) << c.parentWidth;
        EXPECT_EQ(PeakTextDisplayComponent::textBounds({ 10, 20, 40, 60 }, c.parentWidth), c.readout) << c.parentWidth;
    }
}

TEST(PeakTextDisplayComponent, ReadoutFadesInBetweenMinus36AndMinus24Decibels)
{
    struct Case
    {
        float level;
        float db;
        float alpha;
    };
    // The fade is linear between the two bounds. 0.02 is -33.98 dB, and (-33.98 + 36) / 12 gives
    // 0.168. Zero and 1e-9 both bottom out at -60 dB.
    for (const auto& c : { Case{ 0.1f, -20.0f, 1.0f }, Case{ 0.02f, -33.9794f, 0.16838f }, Case{ 0.01f, -40.0f, 0.0f },
                           Case{ 0.0f, -60.0f, 0.0f }, Case{ 1e-9f, -60.0f, 0.0f }, Case{ 0.0630957f, -24.0f, 1.0f } })
    {
        const float db = PeakTextDisplayComponent::levelDb(c.level);
        EXPECT_NEAR(db, c.db, 1e-3f) << c.level;
        EXPECT_NEAR(PeakTextDisplayComponent::opacity(db, -36.0f, -24.0f), c.alpha, 1e-4f) << c.level;
    }
}

namespace
{
class GainStripGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        editor = std::make_unique<EditorControlScene>();
        auto& scene = editor->scene;
        // The fader is bound to InGain, and its double-click value comes from the plugin's gain
        // config. It reads both fixture meters and is laid out at 0, 56, 40, 168, which the pixel
        // rows below use.
        fader = &scene.make<GainSliderComponent>("slider_drive");
        fader->setTooltip("In Gain");
        fader->setTooltipPlacement(2, 2.5f, 1.0f, 0.0f, 0.0f);
        fader->connectToApvtsParameter(editor->processor.getApvtsInterface(), "InGain");
        fader->doubleClickValue = editor->processor.getPluginConfig().gainConfig.initial;
        fader->meterLeft = &left;
        fader->meterRight = &right;
        fader->componentColor = theme;
        fader->backgroundColor = background;
        fader->gridLineColor = Color(0.3f, 0.3f, 0.3f, 1.0f);
        fader->setBounds(0, 56, 40, 168);
        // The readout sits over the fader's top, reads the same two meters and, like the fader,
        // takes the theme colour.
        readout = &scene.make<PeakTextDisplayComponent>("peakTextDisplayIn");
        readout->meterLeft = &left;
        readout->meterRight = &right;
        readout->setTooltip("Peak In");
        readout->setTooltipPlacement(2, 1.75f, 1.0f, 0.0f, 0.0f);
        readout->componentColor = theme;
        readout->setBounds(0, 32, 40, 31);
    }

    void TearDown() override
    {
        if (editor == nullptr)
            return;
        editor->scene.window.detach();
        EXPECT_EQ(editor->scene.window.takeGLErrors(), std::vector<std::string>{});
    }

    std::unique_ptr<EditorControlScene> editor;
    GainSliderComponent* fader = nullptr;
    PeakTextDisplayComponent* readout = nullptr;
    LevelMeter left, right;
    const Color theme{ 0.0f, 0.67f, 1.0f, 1.0f };
    const Color background{ 0.2f, 0.1f, 0.15f, 1.0f };
};
} // namespace

TEST_F(GainStripGL, FaderMovesItsGainInCompleteGesturesAndResetsToTheDefaultOnDoubleClick)
{
    auto& scene = editor->scene;
    EXPECT_EQ(fader->label.get(), "IN");
    EXPECT_FLOAT_EQ(editor->valueOf("InGain"), 0.0f);

    // 35 px up: a quarter of the travel that 84 % of the 168 px height spans (24 dB), snapped to 0.05 dB.
    mouse::enter(*fader);
    ASSERT_NE(scene.tooltip.info, nullptr);
    EXPECT_EQ(scene.tooltip.info->text, "In Gain");
    mouse::press(*fader, { 20, 100 });
    mouse::drag(*fader, { 20, 100 }, { 20, 65 });
    EXPECT_EQ(scene.tooltip.info->text, toStringWithPrecision(fader->currentValue, 1) + "dB")
        << "the value tooltip follows the drag at once";
    mouse::release(*fader, { 20, 65 });
    // The 0.026 tolerance allows about one 0.05 dB snap step either way.
    EXPECT_NEAR(editor->valueOf("InGain"), 5.95f, 0.026f);
    editor->expectCompleteGestures("InGain", 1);

    mouse::wheel(*fader, { 20, 65 }, -1.0f);
    EXPECT_NEAR(editor->valueOf("InGain"), 5.8f, 0.026f) << "a notch is three steps of 0.05 dB";
    editor->expectCompleteGestures("InGain", 2);

    mouse::doubleClick(*fader, { 20, 65 });
    EXPECT_FLOAT_EQ(editor->valueOf("InGain"), 0.0f);
    EXPECT_EQ(scene.tooltip.info->text, "0.0dB");
    // The double-click's two presses open and close gestures of their own, then the reset is one more.
    editor->expectCompleteGestures("InGain", 5);
    // 0 dB sits at normalised 0.5 and -12 dB at 0, so the fader spans -12 to +12 dB.
    EXPECT_FLOAT_EQ(fader->normalisedValue, 0.5f);

    // The host moves the fader without a gesture of the editor's.
    editor->setFromHost("InGain", -12.0f);
    EXPECT_FLOAT_EQ(fader->normalisedValue, 0.0f);
    mouse::exit(*fader);
}

TEST_F(GainStripGL, MetersAndReadoutFollowTheLevelsFedIntoTheMeters)
{
    auto& scene = editor->scene;
    editor->attachAndRender();

    // The fader's body above the handle (u_value 0.5 puts it at 57 % of the height), between two ticks, is its
    // background colour; the readout draws nothing for silence.
    const int row = 56 + static_cast<int>(168 * (1.0f - 0.62f));
    EXPECT_EQ(scene.pixel(8, row), toPixel(background));
    EXPECT_EQ(scene.brightest({ 2, 34, 36, 21 }), 0) << "silence: no read-out";

    // The right meter's column at a third of the height: empty in silence, filled at 0 dB.
    const int meterRow = 56 + static_cast<int>(168 * (1.0f - 0.3f));
    const auto silentColumn = scene.pixel(20 + 1, meterRow);
    const auto silentAbove = scene.pixel(21, 56 + static_cast<int>(168 * (1.0f - 0.95f)));
    feed(left, 0.0f);
    feed(right, 1.0f);
    scene.render();
    EXPECT_NE(scene.pixel(21, meterRow), silentColumn) << "the right column fills at 0 dB";
    EXPECT_EQ(scene.pixel(21, 56 + static_cast<int>(168 * (1.0f - 0.95f))), silentAbove)
        << "above 0 dB the column stays empty";
    EXPECT_EQ(scene.pixel(18, meterRow), silentColumn) << "the silent left column stays empty";

    // The read-out shows the louder side's held peak (-0.0) in its colour.
    EXPECT_GT(scene.brightest({ 2, 34, 36, 21 }), 200);
    feed(right, 0.0f);
    feed(left, 0.02f); // about -34 dB: fading in
    LevelMeter quiet;
    // The readout is pointed at a fresh silent meter. It renders nothing, even though the
    // fixture's left meter was just fed.
    readout->meterRight = &quiet;
    readout->meterLeft = &quiet;
    scene.render();
    EXPECT_EQ(scene.brightest({ 2, 34, 36, 21 }), 0) << "the read-out follows the meters it was given";
}

TEST_F(GainStripGL, ReadoutAlphaAndLabelColourFollowTheThemeAndTurnGreyWhenBypassed)
{
    auto& scene = editor->scene;
    feed(left, 0.1f); // -20 dB: the read-out is opaque
    feed(right, 0.05f);
    editor->attachAndRender();

    // The fader's label "IN" sits in a 17 px band 25 px above the fader's bottom; its brightest pixels carry
    // the theme colour, which has no red.
    const juce::Rectangle<int> labelBox{ 0, 199, 40, 17 };
    const juce::Rectangle<int> readoutBox{ 0, 43, 40, 10 };
    // The brightness ranks green plus blue and ignores red, because the theme colour has no red.
    const auto brightestPixel = [&](juce::Rectangle<int> area)
    {
        std::array<int, 3> best{};
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = scene.pixel(x, y);
                if (p[1] + p[2] > best[1] + best[2])
                    best = p;
            }
        return best;
    };
    const auto label = brightestPixel(labelBox);
    EXPECT_LT(label[0], 20);
    EXPECT_NEAR(label[2], 255, 3);
    const auto text = brightestPixel(readoutBox);
    EXPECT_LT(text[0], 20);
    EXPECT_NEAR(text[2], 255, 3);

    editor->setFromHost("Bypass", 1.0f);
    scene.render();
    for (const auto& area : { labelBox, readoutBox })
    {
        const auto grey = brightestPixel(area);
        // When bypassed, the label and the readout text must both be grey: green above 60 and all
        // channels within 2.
        EXPECT_GT(grey[1], 60);
        EXPECT_NEAR(grey[0], grey[1], 2) << area.toString();
        EXPECT_NEAR(grey[1], grey[2], 2) << area.toString();
    }
}
