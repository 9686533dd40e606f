/*
 * Rasterises embedded font data with FreeType into one OpenGL texture per glyph and keeps the
 * glyph maps by font name. Each load creates its own FreeType library and face, which unique_ptr
 * handles release on every exit, including throws. The textures outlive both and are deleted only
 * by clear. Every function that touches textures needs a current GL context.
 */
#include "ui/framework/text/FontCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iostream>
#include <memory>
#include <stdexcept>

using namespace juce::gl;

namespace
{
struct LibraryRelease
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceRelease
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryRelease>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceRelease>;

// A textureId of 0 marks no texture and is skipped.
void deleteTextures(const GlyphMap& glyphs)
{
    for (const auto& [code, glyph] : glyphs)
        if (glyph.textureId != 0)
            glDeleteTextures(1, &glyph.textureId);
}
} // namespace

std::pair<char16_t, Glyph> loadGlyph(char16_t code, FT_Face face)
{
    // FT_LOAD_RENDER produces an 8-bit coverage bitmap. The throw is caught per code unit by
    // loadFontGlyphs.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
        throw std::invalid_argument("ERROR::FREETYTPE: Failed to load Glyph");

    const auto& bitmap = face->glyph->bitmap;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The coverage goes into a single red channel. Rows are tightly packed, which relies on the
    // unpack alignment of 1 that loadFontGlyphs sets.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(bitmap.width), static_cast<GLsizei>(bitmap.rows), 0,
                 GL_RED, GL_UNSIGNED_BYTE, bitmap.buffer);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    Glyph glyph;
    glyph.textureId = texture;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.bearingX = face->glyph->bitmap_left;
    glyph.bearingY = face->glyph->bitmap_top;
    // FreeType gives the advance in 26.6 fixed point, so 1/64 pixel units, and it is stored
    // unconverted: 1536 means 24 pixels.
    glyph.advance = static_cast<int>(face->glyph->advance.x);
    return { code, glyph };
}

GlyphMap loadFontGlyphs(const void* data, int size)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        throw std::invalid_argument("ERROR::FREETYPE: Could not init FreeType Library");
    const LibraryHandle library(rawLibrary);

    FT_Face rawFace = nullptr;
    // Null or empty data is rejected before FreeType sees it. The library handle is already owned,
    // so it is released when this throws.
    if (data == nullptr || size <= 0
        || FT_New_Memory_Face(library.get(), static_cast<const FT_Byte*>(data), size, 0, &rawFace) != 0)
        throw std::invalid_argument("ERROR::FREETYPE: Failed to load font");
    const FaceHandle face(rawFace);

    // Glyphs are rasterised 48 pixels high; a width of 0 makes FreeType take the width from the
    // height.
    FT_Set_Pixel_Sizes(face.get(), 0, 48);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    GlyphMap glyphs;
    // A code unit that fails is logged and left out of the map; the other code units still load.
    const auto add = [&](char16_t code)
    {
        try
        {
            glyphs.insert(loadGlyph(code, face.get()));
        }
        catch (const std::invalid_argument& e)
        {
            std::cerr << e.what() << " (code unit " << static_cast<unsigned>(code) << ")\n";
        }
    };
    // Code units 0 to 255, then two further ranges of 5 and 7 code units.
    for (char16_t code = 0; code < 256; ++code)
        add(code);
    for (char16_t code = 0x06FD; code <= 0x0701; ++code)
        add(code);
    for (char16_t code = 0x0708; code <= 0x070E; ++code)
        add(code);
    return glyphs;
}

void FontCache::loadFont(const std::string& name, const void* data, int size)
{
    if (contains(name))
        std::cerr << "Loading font with name " << name << " twice\n";
    // A duplicate name only warns, then the new map replaces the entry.
    fonts[name] = loadFontGlyphs(data, size);
}

const GlyphMap& FontCache::getFont(const std::string& name) const
{
    const auto found = fonts.find(name);
    // An unknown name throws rather than inserting an empty map.
    if (found == fonts.end())
        throw std::invalid_argument("no font with name " + name);
    return found->second;
}

bool FontCache::contains(const std::string& name) const
{
    return fonts.find(name) != fonts.end();
}

// Textures are deleted before the map is emptied, since the map holds their only ids.
void FontCache::clear()
{
    for (const auto& [name, glyphs] : fonts)
        deleteTextures(glyphs);
    fonts.clear();
}

FontCache::~FontCache() = default;
