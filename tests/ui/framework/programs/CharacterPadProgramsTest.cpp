/*
 * Renders the ten character-pad shader programs at 200 x 100 through the WidgetProgramTest fixture
 * and checks single pixels of each picture. pad() turns a PadValues set into a ProgramDraw whose
 * uniform setter runs when the fixture's draw() renders it. The resulting ProgramPicture is read
 * by pixelIs, pixelIsNot and differingPixels. Pixel rows count upwards from the bottom, so the
 * lowest values put the marker at y 28, below the centre's 50. One test loops over every pad to
 * check the shared marker ring; each of the others probes one pad's own drawing.
 */
#include "ui/framework/programs/WidgetProgramProbes.h"

#include <cmath>

using probe::background;
using probe::foreground;
using probe::white;

namespace
{
// One value per uniform a pad may read; every pad gets all of them, and each shader uses only
// those it needs. The defaults put the marker at the pad's centre with phase 0, drive 1 and no
// bias, amount or skew.
struct PadValues
{
    float x = 0.5f, y = 0.5f;
    float phase = 0.0f;
    float drive = 1.0f, bias = 0.0f;  // saturation
    float amount = 0.0f, skew = 0.0f; // bitcrusher
};

// A pad of 200 x 100 in an editor of the given width (512: the marker travels 132 x 44 pixels about the centre).
// The curve pads' grid is inset by 10 pixels left and right and 5 at the bottom and top.
ProgramDraw pad(const std::string& program, PadValues v, StandardUniforms standard = {}, int editorWidth = 512)
{
    // The pad is always 200 x 100, whatever the editor width; only the target size changes. The
    // target size is what scales the marker's travel and ring.
    ProgramDraw d;
    d.program = program;
    d.width = 200;
    d.height = 100;
    d.targetWidth = editorWidth;
    // The target keeps a 2:1 shape, e.g. 512 x 256 or 1024 x 512.
    d.targetHeight = editorWidth / 2;
    d.standard = standard;
    // The stroke colour is forced to foreground after copying the caller's StandardUniforms, so a
    // hovered() set keeps its hover state but not its colour.
    d.standard.color = foreground;
    // v is captured by value, so the setter stays valid after the caller's PadValues is gone;
    // every uniform is set on each draw, even for pads that ignore it.
    d.setUniforms = [v](juce::OpenGLShaderProgram& p)
    {
        p.setUniform("u_valueX", v.x);
        p.setUniform("u_valueY", v.y);
        p.setUniform("u_colorBackground", background[0], background[1], background[2], background[3]);
        p.setUniform("u_colorGridLines", 1.0f, 1.0f, 1.0f, 1.0f);
        p.setUniform("u_phase", v.phase);
        p.setUniform("u_drive", v.drive);
        p.setUniform("u_bias", v.bias);
        p.setUniform("u_amount", v.amount);
        p.setUniform("u_skew", v.skew);
    };
    return d;
}

// Pad values that put the marker at the low or high end of its travel in both directions.
PadValues lowestValues()
{
    // Each pad-specific value sits at the end that goes with x 0 and y 0. Skew -1 and bias +0.15
    // pair with y 0, and drive and amount 0 pair with x 0. This matches padSample's mappings: (2y
    // - 1) gives -1 and (2y - 1) x -0.15 gives 0.15 at y 0.
    PadValues v;
    v.x = 0.0f;
    v.y = 0.0f;
    v.drive = 0.0f;
    v.bias = 0.15f;
    v.amount = 0.0f;
    v.skew = -1.0f;
    return v;
}

PadValues highestValues()
{
    // The mirror of lowestValues. Skew 1 and bias -0.15 go with y 1, and amount 1 goes with x 1.
    // Drive 14.75 is close to padSample's value at x 1, (6)^1.5 ≈ 14.70.
    PadValues v;
    v.x = 1.0f;
    v.y = 1.0f;
    v.drive = 14.75f;
    v.bias = -0.15f;
    v.amount = 1.0f;
    v.skew = 1.0f;
    return v;
}

// Every pad program that the ring test loops over; adding a pad here subjects it to the marker
// checks at both value extremes, hovered and at double width.
const std::vector<std::string> padPrograms{
    "tube_shader",       "bbd_shader",       "saturation_shader", "pitch_shift_shader", "frequency_shift_shader",
    "bitcrusher_shader", "disperser_shader", "flanger_shader",    "chorus_shader",      "flutter_shader"
};

// The number of pixels whose colour differs by more than 2/255 in some channel, outside the given discs.
int differingPixels(const ProgramPicture& a, const ProgramPicture& b, std::vector<std::array<float, 3>> ignored = {})
{
    // Walks a's size and reads b at the same coordinates, so b must be at least as large as a. A
    // pixel counts once, however many channels differ.
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            bool skip = false;
            for (const auto& disc : ignored)
                skip = skip || std::hypot(x + 0.5f - disc[0], y + 0.5f - disc[1]) < disc[2];
            if (skip)
                continue;
            const auto p = a.colourAt(x, y), q = b.colourAt(x, y);
            // All four channels, alpha included, are compared against 2.5/255; the break stops a
            // pixel being counted more than once.
            for (size_t i = 0; i < 4; ++i)
                if (std::abs(p[i] - q[i]) > 2.5f / 255.0f)
                {
                    ++count;
                    break;
                }
        }
    return count;
}
} // namespace

using CharacterPadPrograms = WidgetProgramTest;

TEST_F(CharacterPadPrograms, EveryPadMarksItsValuesWithAWhiteRingThatGrowsOnHover)
{
    for (const auto& program : padPrograms)
    {
        // Names the program in any failure, since the same checks run for all ten pads.
        SCOPED_TRACE(program);
        // Lowest values: marker centre 66 pixels left of and 22 below the centre (34, 28); a pixel 4.5 pixels away
        // lies on the ring (radius 4 to 5).
        const auto low = draw(pad(program, lowestValues()));
        EXPECT_TRUE(pixelIs(low, 38, 27, white));
        EXPECT_TRUE(pixelIs(low, 29, 28, white));
        EXPECT_TRUE(pixelIsNot(low, 39, 28, white)) << "5.5 pixels away: outside the resting ring";
        const auto high = draw(pad(program, highestValues()));
        EXPECT_TRUE(pixelIs(high, 170, 71, white));
        // Hovered, the ring runs from 4.8 to 6 pixels.
        const auto hovered = draw(pad(program, lowestValues(), StandardUniforms().hovered()));
        EXPECT_TRUE(pixelIs(hovered, 39, 28, white));
        // In an editor twice as wide the travel doubles: values (0.5, 1) put the centre 44 pixels above the pad's
        // centre, and the ring runs from 8 to 10 pixels.
        PadValues top;
        // y, bias and skew take their highest values as in highestValues; drive and amount are
        // halved and x keeps its default 0.5, so the marker is centred horizontally.
        top.y = 1.0f;
        top.drive = 14.75f / 2.0f;
        top.bias = -0.15f;
        top.amount = 0.5f;
        top.skew = 1.0f;
        const auto wide = draw(pad(program, top, {}, 1024));
        EXPECT_TRUE(pixelIs(wide, 109, 93, white));
    }
}

TEST_F(CharacterPadPrograms, SaturationCurveRunsThroughTheCentreAndFlattensUnequallyWithBias)
{
    PadValues v;
    v.drive = 14.75f;
    v.bias = 0.15f;
    const auto picture = draw(pad("saturation_shader", v));
    EXPECT_TRUE(pixelIs(picture, 100, 50, foreground)) << "T(0) = 0 at the grid's centre";
    // Full drive: the positive end flattens at (tanh 5 - tanh 0.3) / tanh 5, the negative at (-tanh 5 - tanh 0.3) /
    // tanh 5, i.e. 75.5 and 3.5 pixels up with the grid inset 5 pixels and the output scaled by 0.8.
    EXPECT_TRUE(pixelIs(picture, 180, 75, foreground));
    EXPECT_TRUE(pixelIs(picture, 20, 3, foreground));
    // Ten pixels above the flattened positive end the curve no longer reaches, so only background
    // shows.
    EXPECT_TRUE(pixelIs(picture, 180, 85, background));
}

TEST_F(CharacterPadPrograms, BitcrusherQuantisesToThirdsAtLowestAmountAndSkewMovesTheSteps)
{
    PadValues v;
    // Default values: amount 0 and skew 0, the plain thirds staircase.
    const auto thirds = draw(pad("bitcrusher_shader", v));
    EXPECT_TRUE(pixelIs(thirds, 109, 50, foreground)) << "input 0.1 gives 0";
    EXPECT_TRUE(pixelIs(thirds, 109, 56, background));
    EXPECT_TRUE(pixelIs(thirds, 147, 62, foreground)) << "input 0.5 gives 1/3";
    EXPECT_TRUE(pixelIs(thirds, 190, 80, foreground)) << "the last riser stands at the grid's right edge";
    EXPECT_TRUE(pixelIs(thirds, 152, 67, background));

    v.skew = 1.0f; // exponent 1.75: input 0.58 lies on the second step, 2^(1/1.75) / 3
    const auto skewed = draw(pad("bitcrusher_shader", v));
    // The same pixel that was background in the unskewed staircase is now on a step, showing the
    // steps moved.
    EXPECT_TRUE(pixelIs(skewed, 152, 67, foreground));
}

TEST_F(CharacterPadPrograms, BbdCurveBendsAtTheToneCutoffAndOnlyItsNoiseMovesWithTime)
{
    PadValues dark;
    dark.x = 0.0f;
    dark.y = 0.0f;
    const auto lowCutoff = draw(pad("bbd_shader", dark));
    EXPECT_TRUE(pixelIs(lowCutoff, 24, 86, foreground)) << "flat at 90 % of the grid below 400 Hz";
    EXPECT_TRUE(pixelIs(lowCutoff, 176, 85, background)) << "far above the cutoff the curve has fallen";
    PadValues bright = dark;
    bright.x = 1.0f;
    EXPECT_TRUE(pixelIs(draw(pad("bbd_shader", bright)), 176, 85, foreground)) << "18 kHz: still flat at 90 %";

    StandardUniforms later;
    // One twenty-fourth of a second later, one step of the noise pattern's rate.
    later.time = 1.0f / 24.0f;
    // Same values, only the time differs: with y 0 the two pictures must agree everywhere.
    EXPECT_EQ(differingPixels(lowCutoff, draw(pad("bbd_shader", dark, later))), 0) << "no noise: a still curve";
    PadValues noisy = dark;
    noisy.y = 1.0f;
    // With y 1 the same time step must change at least one pixel.
    EXPECT_GT(differingPixels(draw(pad("bbd_shader", noisy)), draw(pad("bbd_shader", noisy, later))), 0)
        << "full noise: a new pattern 24 times a second";
}

TEST_F(CharacterPadPrograms, FlangerCombBreathesWithThePhaseAndFlattensAtZeroDepth)
{
    PadValues flat;
    flat.x = 0.0f;
    flat.y = 0.0f;
    // With depth 0 the line must stay put at every phase tried, including ones in both halves of
    // the cycle.
    for (float phase : { 0.0f, 0.3f, 0.8f })
    {
        flat.phase = phase;
        const auto picture = draw(pad("flanger_shader", flat));
        EXPECT_TRUE(pixelIs(picture, 60, 90, foreground)) << "a straight line at 90 %";
        EXPECT_TRUE(pixelIs(picture, 60, 80, background));
    }
    PadValues deep;
    deep.x = 0.0f;
    deep.y = 1.0f;
    deep.phase = 0.25f; // seven half-periods: the first notch at 1/14 of the width
    const auto seven = draw(pad("flanger_shader", deep));
    EXPECT_TRUE(pixelIs(seven, 14, 1, foreground));
    EXPECT_TRUE(pixelIs(seven, 28, 89, foreground));
    EXPECT_TRUE(pixelIs(seven, 122, 1, background));
    deep.phase = 0.75f; // 2.45 half-periods: the second notch at 1.5 / 2.45 of the width
    EXPECT_TRUE(pixelIs(draw(pad("flanger_shader", deep)), 122, 1, foreground));
}

TEST_F(CharacterPadPrograms, FlutterWaveMovesLeftWithThePhase)
{
    PadValues still;
    still.x = 0.0f;
    still.y = 0.0f;
    EXPECT_TRUE(pixelIs(draw(pad("flutter_shader", still)), 60, 50, foreground)) << "depth 0: the grid's middle";
    PadValues wave;
    wave.x = 0.0f; // one period across the grid
    wave.y = 1.0f; // swinging 39 % of the grid's height
    const auto start = draw(pad("flutter_shader", wave));
    EXPECT_TRUE(pixelIs(start, 55, 85, foreground)) << "crest at a quarter of the grid";
    wave.phase = 0.25f;
    const auto quarter = draw(pad("flutter_shader", wave));
    EXPECT_TRUE(pixelIs(quarter, 10, 85, foreground)) << "crest moved to the grid's left edge";
    EXPECT_TRUE(pixelIs(quarter, 55, 50, foreground));
}

TEST_F(CharacterPadPrograms, TubeShowsLeadsCapsuleFillAndZigzagByItsValues)
{
    const Rgba stroke = withAlpha(foreground, 1.0f);
    const Rgba recess{ background[0] * 0.25f, background[1] * 0.25f, background[2] * 0.25f, 1.0f };
    PadValues empty;
    empty.x = 0.0f;
    empty.y = 0.0f;
    const auto idle = draw(pad("tube_shader", empty));
    EXPECT_TRUE(pixelIs(idle, 50, 70, recess)) << "the capsule's dim interior";
    EXPECT_TRUE(pixelIs(idle, 10, 49, stroke)) << "left lead";
    EXPECT_TRUE(pixelIs(idle, 190, 50, stroke)) << "right lead";
    EXPECT_TRUE(pixelIs(idle, 100, 79, stroke)) << "outline on the capsule's top edge";
    EXPECT_TRUE(pixelIs(idle, 62, 64, blendNormal(recess, stroke, 0.88f))) << "first apex, up, at 12 %";
    EXPECT_TRUE(pixelIs(idle, 100, 92, background));

    PadValues full;
    full.x = 1.0f;
    full.y = 1.0f;
    const auto driven = draw(pad("tube_shader", full));
    EXPECT_TRUE(pixelIs(driven, 50, 70, blendNormal(recess, stroke, 0.38f))) << "62 % fill";
    EXPECT_TRUE(pixelIs(driven, 62, 64, stroke));
    EXPECT_TRUE(pixelIs(driven, 137, 35, stroke)) << "last apex, down";
}

TEST_F(CharacterPadPrograms, ChorusLinesSwayInOppositeDirectionsWithThePhase)
{
    PadValues v;
    v.x = 0.0f;
    v.y = 0.0f;
    v.phase = 0.25f;
    const Rgba faint = withAlpha(foreground, 0.25f);
    const auto quarter = draw(pad("chorus_shader", v));
    EXPECT_TRUE(pixelIs(quarter, 180, 50, faint));
    EXPECT_TRUE(pixelIs(quarter, 20, 50, faint));
    EXPECT_TRUE(pixelIs(quarter, 100, 50, background));
    EXPECT_TRUE(pixelIs(quarter, 180, 85, background)) << "the lines end at 80 % of the height";
    v.phase = 0.0f;
    v.y = 1.0f;
    const auto centred = draw(pad("chorus_shader", v));
    EXPECT_TRUE(pixelIs(centred, 100, 50, foreground));
    EXPECT_TRUE(pixelIs(centred, 180, 50, background));
}

TEST_F(CharacterPadPrograms, DisperserDrawsItsPhaseCurveAroundTheFrequencyPosition)
{
    PadValues v;
    v.x = 0.5f;
    v.y = 0.0f;
    const auto single = draw(pad("disperser_shader", v));
    EXPECT_TRUE(pixelIs(single, 100, 50, foreground)) << "the vertical line at the centre";
    EXPECT_TRUE(pixelIs(single, 89, 39, blendNormal(background, foreground, 0.75f))) << "shaded lobe left, below";
    EXPECT_TRUE(pixelIs(single, 110, 60, blendNormal(background, foreground, 0.75f))) << "shaded lobe right, above";
    EXPECT_TRUE(pixelIs(single, 89, 60, background));
    EXPECT_TRUE(pixelIs(single, 69, 43, foreground)) << "the curve's stroke";

    // An amount far beyond its range draws at most 48 pairs of side curves (and finishes).
    v.y = 1.0e6f;
    const auto clamped = draw(pad("disperser_shader", v));
    EXPECT_TRUE(pixelIsNot(clamped, 100, 50, background));
}

TEST_F(CharacterPadPrograms, PitchShiftNotesFanWithTheShiftAndScaleWithTheFormant)
{
    PadValues v;
    v.x = 0.5f;
    v.y = 0.5f;
    const auto level = draw(pad("pitch_shift_shader", v));
    EXPECT_TRUE(pixelIs(level, 20, 40, foreground));
    EXPECT_TRUE(pixelIs(level, 180, 40, foreground));
    EXPECT_TRUE(pixelIs(level, 15, 40, foreground)) << "head radius 1.05 x 5.5 pixels";
    v.y = 1.0f;
    const auto up = draw(pad("pitch_shift_shader", v));
    EXPECT_TRUE(pixelIs(up, 180, 62, foreground));
    EXPECT_TRUE(pixelIs(up, 180, 40, background));
    v.y = 0.0f;
    EXPECT_TRUE(pixelIs(draw(pad("pitch_shift_shader", v)), 180, 18, foreground));
    v.y = 0.5f;
    v.x = 0.0f;
    EXPECT_TRUE(pixelIs(draw(pad("pitch_shift_shader", v)), 15, 40, background)) << "half-size heads";
}

TEST_F(CharacterPadPrograms, FrequencyShiftIsSharpAtZeroSpreadAndBlurredAtFullSpread)
{
    PadValues sharp;
    sharp.x = 0.0f;
    sharp.y = 0.75f;
    PadValues pitch = sharp;
    // Chosen so the pitch pad's notes match the frequency-shift pad's at x 0, while each pad's
    // marker lands at a different x.
    pitch.x = 0.5f / 1.1f; // the pitch pad's head factor 1
    // Apart from the markers the two pads draw the same notes.
    const auto frequencyShift = draw(pad("frequency_shift_shader", sharp));
    const auto pitchShift = draw(pad("pitch_shift_shader", pitch));
    // The discs mask the two markers, which differ between the pads. The frequency-shift marker at
    // x 0 sits at 100 - 66 = 34. The pitch marker at 0.4545 sits at 100 + (0.4545 - 0.5) x 132 ≈
    // 94. Both share y 0.75, i.e. 50 + 0.25 x 44 = 61.
    EXPECT_EQ(differingPixels(frequencyShift, pitchShift, { { 34.0f, 61.0f, 8.0f }, { 94.0f, 61.0f, 8.0f } }), 0);
    EXPECT_TRUE(pixelIs(frequencyShift, 20, 58, background));

    PadValues blurred = sharp;
    blurred.x = 1.0f;
    // Only x changes from the sharp draw, so any paint at this pixel comes from the spread.
    EXPECT_TRUE(pixelIsNot(draw(pad("frequency_shift_shader", blurred)), 20, 58, background))
        << "the head 18 pixels below smears up to here";
}
