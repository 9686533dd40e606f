#pragma once

#include <juce_opengl/juce_opengl.h>

#include <map>
#include <string>
#include <utility>

// One glyph rasterised at 48 pixels, as a single-channel texture.
struct Glyph
{
    GLuint textureId = 0;
    int width = 0; // bitmap size in pixels
    int rows = 0;
    int bearingX = 0; // pen position to the bitmap's left edge, pixels
    int bearingY = 0; // baseline up to the bitmap's top row, pixels
    int advance = 0;  // horizontal pen advance in 1/64 pixel
};

// UTF-16 code unit to glyph.
using GlyphMap = std::map<char16_t, Glyph>;

// The glyph textures of the loaded fonts, by font name ("OpenSansRegular", "OpenSansSemiBold",
// "OpenSansRegularCustom"). Render thread only; the textures belong to the context they were made in, so clear()
// runs in the context-closing step.
class FontCache
{
public:
    // Rasterises the font in memory and stores its glyph map under the name. Loading a name again writes
    // "Loading font with name <name> twice" to stderr and replaces the map. Throws std::invalid_argument when
    // FreeType cannot start or the data is not a font. Render thread, context current.
    void loadFont(const std::string& name, const void* data, int size);

    // Throws std::invalid_argument "no font with name <name>" for a name that was never loaded.
    const GlyphMap& getFont(const std::string& name) const;

    bool contains(const std::string& name) const;

    // Deletes every glyph texture and forgets the fonts. Render thread, context current.
    void clear();

    ~FontCache();

private:
    std::map<std::string, GlyphMap> fonts;
};

using FT_Face = struct FT_FaceRec_*;

// The glyphs of code units 0..255, U+06FD..U+0701 and U+0708..U+070E (268 in all; a code unit the font lacks gets
// its missing-glyph shape). A single glyph that FreeType cannot render is left out and logged. Context current.
GlyphMap loadFontGlyphs(const void* data, int size);

// Renders one glyph into a new texture; throws std::invalid_argument when FreeType cannot render it.
std::pair<char16_t, Glyph> loadGlyph(char16_t code, FT_Face face);
