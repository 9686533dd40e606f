#pragma once

#include "ui/framework/text/FontCache.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string>
#include <vector>

// How one line of text is placed in its box.
struct TextLayoutSettings
{
    std::wstring text;
    int horizontalAlignment = 0; // 0 left, 1 centre, 2 right
    int verticalAlignment = 0;   // 0 top, 1 centre, 2 bottom
    int fitMode = 0;             // 0 none, 1 elide with "...", 2 shrink to fit
    float scale = 1.0f;
};

// One vertex of a glyph quad: position in normalised device coordinates, texture coordinates.
struct GlyphVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// One glyph to draw: its code unit (the key of its texture) and two triangles.
struct PlacedGlyph
{
    char16_t code = 0;
    std::array<GlyphVertex, 6> vertices{};
};

// Glyph pixels per text pixel: clamp(parent width, 515, 1515) / 2060 × scale.
float textSizeFactor(int parentWidth, float scale);

// The text with every code unit that the glyph map lacks replaced by '?' (or dropped when the map has no '?').
std::wstring drawableText(const std::wstring& text, const GlyphMap& glyphs);

// Σ (advance >> 6) over the code units, in unscaled glyph pixels; code units without a glyph count 0.
float textWidthInGlyphPixels(const std::wstring& text, const GlyphMap& glyphs);

// The largest bearingY of the capitals 'A' to 'Z' in the map (0 without any), glyph pixels.
float capHeightInGlyphPixels(const GlyphMap& glyphs);

// Places the text in `bounds` (in the parent, y down), in normalised device coordinates of the parent, which
// fills the OpenGL target. Glyphs the map lacks are skipped. `capHeight` is capHeightInGlyphPixels of the map.
std::vector<PlacedGlyph> layoutText(const TextLayoutSettings& settings, const GlyphMap& glyphs,
                                    juce::Rectangle<int> bounds, juce::Rectangle<int> parent, float capHeight);
