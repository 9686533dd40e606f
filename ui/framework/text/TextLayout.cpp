/*
 * Turns one line of text into quads in the parent's normalised device coordinates. layoutText
 * takes a size from textSizeFactor, shrinks it in fit mode 2, lets fittedText shorten the string
 * in fit mode 1, aligns the shown string by its own width and moves a pen along its code units.
 * Positions are pixels from the parent's centre with y pointing up, then scaled by 2 / parent
 * size. Widths always sum advance >> 6, so measuring and placing agree.
 */
#include "ui/framework/text/TextLayout.h"

#include <algorithm>

namespace
{
float alignmentFactor(int alignment)
{
    // Any value other than 1 or 2 acts as left (or top).
    return alignment == 1 ? 0.5f : (alignment == 2 ? 1.0f : 0.0f);
}

// The string that is drawn: the text, or in elide mode the longest prefix with "..." that fits.
std::wstring fittedText(const TextLayoutSettings& s, const GlyphMap& glyphs, float size, float boxWidth)
{
    const float width = textWidthInGlyphPixels(s.text, glyphs) * size;
    if (s.fitMode != 1 || width <= boxWidth)
        return s.text;
    // Drops one unit at a time from the end, longest first, down to two units; if even that is too
    // wide, the full text is returned unchanged.
    for (size_t n = s.text.size(); n >= 2; --n)
    {
        const std::wstring candidate = s.text.substr(0, n) + L"...";
        if (textWidthInGlyphPixels(candidate, glyphs) * size < boxWidth)
            return candidate;
    }
    return s.text;
}
} // namespace

float textSizeFactor(int parentWidth, float scale)
{
    // E.g. parent width 2060 clamps to 1515, giving about 0.735; width 300 clamps to 515, giving
    // 0.25 at scale 1.
    return static_cast<float>(std::clamp(parentWidth, 515, 1515)) / 2060.0f * scale;
}

std::wstring drawableText(const std::wstring& text, const GlyphMap& glyphs)
{
    // Checked once: without a '?' glyph, an unknown unit is dropped rather than replaced by
    // another unit that also has no glyph.
    const bool hasQuestionMark = glyphs.find(u'?') != glyphs.end();
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t unit : text)
    {
        // wchar_t may be 32 bits; units above 0xFFFF cannot be keys and the cast would truncate
        // them, so they count as unknown.
        const bool known =
            static_cast<unsigned long>(unit) <= 0xFFFF && glyphs.find(static_cast<char16_t>(unit)) != glyphs.end();
        if (known)
            out.push_back(unit);
        else if (hasQuestionMark)
            out.push_back(L'?');
    }
    return out;
}

float textWidthInGlyphPixels(const std::wstring& text, const GlyphMap& glyphs)
{
    long sum = 0;
    for (const wchar_t unit : text)
    {
        if (static_cast<unsigned long>(unit) > 0xFFFF)
            continue;
        const auto found = glyphs.find(static_cast<char16_t>(unit));
        if (found != glyphs.end())
            sum += found->second.advance >> 6;
    }
    return static_cast<float>(sum);
}

float capHeightInGlyphPixels(const GlyphMap& glyphs)
{
    int height = 0;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
    {
        const auto found = glyphs.find(c);
        if (found != glyphs.end())
            height = std::max(height, found->second.bearingY);
    }
    return static_cast<float>(height);
}

std::vector<PlacedGlyph> layoutText(const TextLayoutSettings& s, const GlyphMap& glyphs, juce::Rectangle<int> b,
                                    juce::Rectangle<int> p, float capHeightPixels)
{
    const auto boxWidth = static_cast<float>(b.getWidth());
    const auto boxHeight = static_cast<float>(b.getHeight());
    const auto parentWidth = static_cast<float>(p.getWidth());
    const auto parentHeight = static_cast<float>(p.getHeight());
    std::vector<PlacedGlyph> placed;
    // Guards the divisions in toNdcX and toNdcY below.
    if (parentWidth <= 0.0f || parentHeight <= 0.0f)
        return placed;

    float size = textSizeFactor(p.getWidth(), s.scale);
    if (s.fitMode == 2)
    {
        const float w = textWidthInGlyphPixels(s.text, glyphs) * size;
        // E.g. 400 glyph pixels at size 0.5 is 200 pixels in a 150-pixel box, so size becomes
        // 0.375 and the text measures 150.
        if (w > 0.0f && w > boxWidth)
            size *= boxWidth / w;
    }

    // The string is aligned by its own width, so that an elided text stays inside its box.
    const std::wstring shown = fittedText(s, glyphs, size, boxWidth);
    const float shownWidth = textWidthInGlyphPixels(shown, glyphs) * size;

    // Box left measured from the parent's centre plus the free space times the alignment, e.g. box
    // x 100, width 200, parent 1000, text 80 centred: 100 − 500 + 60 = −340.
    float penX = static_cast<float>(b.getX()) - parentWidth / 2.0f
                 + (boxWidth - shownWidth) * alignmentFactor(s.horizontalAlignment);
    const float capHeight = capHeightPixels * size;
    const float verticalFactor = s.verticalAlignment == 1 ? 0.5f : (s.verticalAlignment == 2 ? 0.0f : 1.0f);
    // Top alignment puts the tallest capital at the box top, bottom puts the baseline on the box
    // bottom; negated because y points up. E.g. parent height 600, box bottom 200, height 40, cap
    // height 20, top: 120.
    const float baseline =
        -((static_cast<float>(b.getBottom()) - parentHeight / 2.0f) - (boxHeight - capHeight) * verticalFactor);
    // A fixed 1.5-pixel shift, not scaled by size.
    penX += 1.5f;

    const float toNdcX = 2.0f / parentWidth;
    const float toNdcY = 2.0f / parentHeight;
    placed.reserve(shown.size());
    for (const wchar_t unit : shown)
    {
        if (static_cast<unsigned long>(unit) > 0xFFFF)
            continue;
        const auto found = glyphs.find(static_cast<char16_t>(unit));
        if (found == glyphs.end())
            continue;
        const Glyph& g = found->second;
        const float x0 = penX + static_cast<float>(g.bearingX) * size;
        // The bitmap's bottom edge: the baseline minus the part of the glyph below it (rows −
        // bearingY).
        const float y0 = baseline - static_cast<float>(g.rows - g.bearingY) * size;
        const float w = static_cast<float>(g.width) * size;
        const float h = static_cast<float>(g.rows) * size;
        const auto vertex = [&](float x, float y, float u, float v) {
            return GlyphVertex{ x * toNdcX, y * toNdcY, u, v };
        };
        PlacedGlyph glyph;
        glyph.code = found->first;
        // v 0 lies on the quad's top edge and v 1 on its bottom edge.
        glyph.vertices = { vertex(x0, y0 + h, 0, 0), vertex(x0, y0, 0, 1),     vertex(x0 + w, y0, 1, 1),
                           vertex(x0, y0 + h, 0, 0), vertex(x0 + w, y0, 1, 1), vertex(x0 + w, y0 + h, 1, 0) };
        placed.push_back(glyph);
        // Advances by the same whole-pixel amount the width sum uses, so the pen ends where
        // alignment expected.
        penX += static_cast<float>(g.advance >> 6) * size;
    }
    return placed;
}
