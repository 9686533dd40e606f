#include "ui/framework/text/TextLayout.h"

#include <gtest/gtest.h>

namespace
{
// A made-up font: every glyph's numbers are chosen so that expected positions can be worked out by hand.
GlyphMap syntheticGlyphs()
{
    GlyphMap glyphs;
    glyphs[u'A'] = { 1, 20, 30, 2, 30, 24 * 64 };
    glyphs[u'B'] = { 2, 18, 32, 1, 32, 20 * 64 }; // the tallest capital: cap height 32
    glyphs[u'g'] = { 3, 16, 30, 1, 20, 20 * 64 }; // 10 pixels below the baseline
    glyphs[u' '] = { 4, 0, 0, 0, 0, 10 * 64 };
    glyphs[u'.'] = { 5, 4, 4, 1, 4, 8 * 64 };
    glyphs[u'?'] = { 6, 12, 30, 1, 30, 14 * 64 + 63 }; // the fraction of the advance is dropped
    return glyphs;
}

const juce::Rectangle<int> parent1030{ 0, 0, 1030, 600 }; // size factor 0.5

// The smallest and largest x and y of all placed glyphs, in pixels of the parent (y down).
juce::Rectangle<float> pixelExtent(const std::vector<PlacedGlyph>& placed, juce::Rectangle<int> parent)
{
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const auto& g : placed)
        for (const auto& v : g.vertices)
        {
            const float x = (v.x + 1.0f) / 2.0f * static_cast<float>(parent.getWidth());
            const float y = (1.0f - v.y) / 2.0f * static_cast<float>(parent.getHeight());
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    return { left, top, right - left, bottom - top };
}
} // namespace

TEST(TextLayout, SizeFactorFollowsTheParentWidthWithinItsSpan)
{
    EXPECT_FLOAT_EQ(textSizeFactor(400, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(textSizeFactor(515, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(textSizeFactor(1030, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(textSizeFactor(1030, 1.5f), 0.75f);
    EXPECT_NEAR(textSizeFactor(3000, 1.0f), 0.735, 0.001);
}

TEST(TextLayout, WidthsCapHeightAndMissingGlyphs)
{
    const auto glyphs = syntheticGlyphs();
    EXPECT_EQ(textWidthInGlyphPixels(L"", glyphs), 0.0f);
    EXPECT_EQ(textWidthInGlyphPixels(L"AB ?", glyphs), 24.0f + 20.0f + 10.0f + 14.0f);
    EXPECT_EQ(capHeightInGlyphPixels(glyphs), 32.0f);
    EXPECT_EQ(capHeightInGlyphPixels(GlyphMap{}), 0.0f);
    EXPECT_EQ(drawableText(L"A\u20ACg\U0001F3B5", glyphs), L"A?g?");
}

TEST(TextLayout, PlacesEachGlyphQuadFromItsMetrics)
{
    const auto glyphs = syntheticGlyphs();
    TextLayoutSettings s;
    s.text = L"Ag";
    // Box at (115, 100), 400 x 100 in a 1030 x 600 parent; left and top alignment; size 0.5.
    const auto placed = layoutText(s, glyphs, { 115, 100, 400, 100 }, parent1030, capHeightInGlyphPixels(glyphs));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].code, u'A');
    EXPECT_EQ(placed[1].code, u'g');

    // penX = 115 - 515 + 1.5 = -398.5; baseline = -((200 - 300) - (100 - 16)) = 184 (y up from the centre).
    // 'A': x0 = -398.5 + 1, y0 = 184 - 0, w = 10, h = 15.
    const float sx = 2.0f / 1030.0f, sy = 2.0f / 600.0f;
    const std::array<GlyphVertex, 6> a{ { { -397.5f * sx, 199.0f * sy, 0, 0 },
                                          { -397.5f * sx, 184.0f * sy, 0, 1 },
                                          { -387.5f * sx, 184.0f * sy, 1, 1 },
                                          { -397.5f * sx, 199.0f * sy, 0, 0 },
                                          { -387.5f * sx, 184.0f * sy, 1, 1 },
                                          { -387.5f * sx, 199.0f * sy, 1, 0 } } };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(placed[0].vertices[i].x, a[i].x, 1e-6) << i;
        EXPECT_NEAR(placed[0].vertices[i].y, a[i].y, 1e-6) << i;
        EXPECT_EQ(placed[0].vertices[i].u, a[i].u) << i;
        EXPECT_EQ(placed[0].vertices[i].v, a[i].v) << i;
    }
    // 'g' follows after A's advance of 24 x 0.5 and hangs 5 pixels below the baseline.
    EXPECT_NEAR(placed[1].vertices[1].x, (-398.5f + 12.0f + 0.5f) * sx, 1e-6);
    EXPECT_NEAR(placed[1].vertices[1].y, (184.0f - 5.0f) * sy, 1e-6);
}

TEST(TextLayout, AlignsHorizontallyAndVertically)
{
    const auto glyphs = syntheticGlyphs();
    const juce::Rectangle<int> box{ 100, 100, 400, 100 };
    const float cap = capHeightInGlyphPixels(glyphs);
    // Text "AA": 48 glyph pixels, 24 text pixels wide at size 0.5; cap height 16.
    struct Case
    {
        int horizontal, vertical;
        float penStart; // x of the first pen position in parent pixels
        float baseline; // y of the baseline in parent pixels, y down
    };
    const std::vector<Case> cases{
        { 0, 0, 100 + 1.5f, 116 },       // capitals touch the top edge
        { 1, 1, 100 + 188 + 1.5f, 158 }, // centred: (400 - 24) / 2, (100 - 16) / 2 below the top
        { 2, 2, 100 + 376 + 1.5f, 200 }, // baseline on the bottom edge
    };
    for (const auto& c : cases)
    {
        TextLayoutSettings s;
        s.text = L"AA";
        s.horizontalAlignment = c.horizontal;
        s.verticalAlignment = c.vertical;
        const auto placed = layoutText(s, glyphs, box, parent1030, cap);
        ASSERT_EQ(placed.size(), 2u);
        const auto extent = pixelExtent(placed, parent1030);
        EXPECT_NEAR(extent.getX(), c.penStart + 1.0f, 1e-3) << c.horizontal; // bearingX 2 x 0.5
        EXPECT_NEAR(extent.getBottom(), c.baseline, 1e-3) << c.vertical;     // 'A' sits on the baseline
    }

    // Centring uses the measured width: a trailing space moves the text left by half the space's advance.
    TextLayoutSettings s;
    s.horizontalAlignment = 1;
    s.text = L"AA";
    const float without = pixelExtent(layoutText(s, glyphs, box, parent1030, cap), parent1030).getX();
    s.text = L"AA ";
    const float with = pixelExtent(layoutText(s, glyphs, box, parent1030, cap), parent1030).getX();
    EXPECT_NEAR(without - with, 10 * 0.5f / 2.0f, 1e-3);
}

TEST(TextLayout, ShrinksOrElidesToFitTheBox)
{
    const auto glyphs = syntheticGlyphs();
    const float cap = capHeightInGlyphPixels(glyphs);
    const auto glyphWidth = [&](const std::vector<PlacedGlyph>& placed)
    { return (placed.front().vertices[2].x - placed.front().vertices[0].x) * 1030.0f / 2.0f; };

    TextLayoutSettings s;
    s.text = L"AAAA"; // 96 glyph pixels, 48 at size 0.5
    s.fitMode = 2;
    EXPECT_NEAR(glyphWidth(layoutText(s, glyphs, { 0, 0, 24, 50 }, parent1030, cap)), 10.0f / 2.0f, 1e-3)
        << "twice as wide as the box: half size";
    EXPECT_NEAR(glyphWidth(layoutText(s, glyphs, { 0, 0, 100, 50 }, parent1030, cap)), 10.0f, 1e-3)
        << "fits: size kept";
    for (const auto& g : layoutText(s, glyphs, { 0, 0, 0, 50 }, parent1030, cap))
        for (const auto& v : g.vertices)
            EXPECT_NEAR(v.x, g.vertices[0].x, 1e-6) << "a box of width 0 shrinks every glyph to nothing";

    const auto codes = [](const std::vector<PlacedGlyph>& placed)
    {
        std::u16string text;
        for (const auto& g : placed)
            text.push_back(g.code);
        return text;
    };
    s.fitMode = 1;
    EXPECT_EQ(codes(layoutText(s, glyphs, { 0, 0, 100, 50 }, parent1030, cap)), u"AAAA") << "fits: whole";
    // "AAA..." measures (72 + 24) x 0.5 = 48, "AA..." 36: the first candidate below the box width is drawn.
    const auto elided = layoutText(s, glyphs, { 0, 0, 37, 50 }, parent1030, cap);
    EXPECT_EQ(codes(elided), u"AA...");
    EXPECT_LE(pixelExtent(elided, parent1030).getRight(), 37.0f) << "an elided text stays in its box";
    s.horizontalAlignment = 2;
    const auto elidedRight = layoutText(s, glyphs, { 200, 0, 37, 50 }, parent1030, cap);
    EXPECT_GE(pixelExtent(elidedRight, parent1030).getX(), 200.0f);
    EXPECT_LE(pixelExtent(elidedRight, parent1030).getRight(), 237.0f);
    // Candidates go down to two code units: "A..." is never tried, and 36 is not below 36.
    EXPECT_EQ(codes(layoutText(s, glyphs, { 0, 0, 36, 50 }, parent1030, cap)), u"AAAA");
    s.horizontalAlignment = 0;
    EXPECT_EQ(codes(layoutText(s, glyphs, { 0, 0, 5, 50 }, parent1030, cap)), u"AAAA") << "no candidate fits";
    s.text = L"A";
    EXPECT_EQ(codes(layoutText(s, glyphs, { 0, 0, 5, 50 }, parent1030, cap)), u"A") << "a single code unit";

    s.text.clear();
    EXPECT_TRUE(layoutText(s, glyphs, { 0, 0, 100, 50 }, parent1030, cap).empty());
}
