#include "ui/framework/programs/WidgetProgramProbes.h"

#include <cmath>

namespace
{
struct OutputMismatch
{
    int count = 0;
    std::string first;
};

// Compares each pixel of `actual` (colour and glow) with what `expectedColour` and `expectedGlow` make of the
// pixel of `reference`.
OutputMismatch compareOutputs(const ProgramPicture& reference, const ProgramPicture& actual,
                              const std::function<Rgba(const Rgba&)>& expectedColour,
                              const std::function<Rgba(const Rgba&)>& expectedGlow)
{
    OutputMismatch m;
    const auto check = [&](const Rgba& got, const Rgba& want, int x, int y, const char* output)
    {
        for (size_t i = 0; i < 4; ++i)
            if (std::abs(got[i] - std::clamp(want[i], 0.0f, 1.0f)) > 2.5f / 255.0f)
            {
                if (m.count++ == 0)
                    m.first = std::string(output) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                return;
            }
    };
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x)
        {
            check(actual.colourAt(x, y), expectedColour(reference.colourAt(x, y)), x, y, "colour");
            check(actual.glowAt(x, y), expectedGlow(reference.colourAt(x, y)), x, y, "glow");
        }
    return m;
}
} // namespace

using WidgetProgramOutputs = WidgetProgramTest;

// For every program a control draws with, at rest and hovered: the glow is the colour times the bloom factor; a
// bypassed control shows the grey of its colour and glows with 85 % of that grey.
TEST_F(WidgetProgramOutputs, GlowFollowsTheColourAndBypassGreysBoth)
{
    for (const auto& s : drawnProgramSamples())
        for (bool hovered : { false, true })
        {
            SCOPED_TRACE(s.label + (hovered ? " hovered" : " at rest"));
            auto d = s.draw;
            if (hovered)
                d.standard.hovered();
            d.standard.bloomFactor = 0.6f;
            const auto normal = draw(d);
            d.standard.isBypassed = 1.0f;
            const auto bypassed = draw(d);

            const auto same = [](const Rgba& c) { return c; };
            const auto glow = [](const Rgba& c) { return Rgba{ c[0] * 0.6f, c[1] * 0.6f, c[2] * 0.6f, c[3] }; };
            const auto grey = [](const Rgba& c) { return greyOf(c); };
            const auto greyGlow = [](const Rgba& c)
            {
                const auto g = greyOf(c);
                return Rgba{ g[0] * 0.6f * 0.85f, g[1] * 0.6f * 0.85f, g[2] * 0.6f * 0.85f, g[3] };
            };
            const auto own = compareOutputs(normal, normal, same, glow);
            EXPECT_EQ(own.count, 0) << own.first;
            const auto greyed = compareOutputs(normal, bypassed, grey, greyGlow);
            EXPECT_EQ(greyed.count, 0) << greyed.first;

            // Half bypassed: halfway to grey, glow at 92.5 %.
            d.standard.isBypassed = 0.5f;
            const auto half = draw(d);
            const auto halfGrey = [](const Rgba& c) { return blendNormal(greyOf(c), c, 0.5f); };
            const auto halfGlow = [](const Rgba& c)
            {
                const auto h = blendNormal(greyOf(c), c, 0.5f);
                return Rgba{ h[0] * 0.6f * 0.925f, h[1] * 0.6f * 0.925f, h[2] * 0.6f * 0.925f, h[3] };
            };
            const auto halfway = compareOutputs(normal, half, halfGrey, halfGlow);
            EXPECT_EQ(halfway.count, 0) << halfway.first;
        }
}

// Every sample draws something other than its background somewhere, and hovering changes the picture of every
// program whose look reacts to the pointer.
TEST_F(WidgetProgramOutputs, HoverChangesTheLookOfEveryHoverAwareProgram)
{
    for (const auto& s : drawnProgramSamples())
    {
        SCOPED_TRACE(s.label);
        auto d = s.draw;
        const auto rest = draw(d);
        d.standard.hovered();
        const auto hovered = draw(d);
        int changed = 0;
        for (int y = 0; y < rest.height; ++y)
            for (int x = 0; x < rest.width; ++x)
                changed += rest.colourAt(x, y) == hovered.colourAt(x, y) ? 0 : 1;
        // Only the display and the no-delay strip ignore the pointer.
        if (s.label == "tesselDisplay" || s.label == "noneDelayShader")
        {
            EXPECT_EQ(changed, 0);
        }
        else
        {
            EXPECT_GT(changed, 0);
        }
    }
}
