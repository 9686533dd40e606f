#pragma once

#include <string>
#include <vector>

class FontCache;
class TypefaceRegistry;
namespace juce
{
class LookAndFeel;
}

// One of the fonts compiled into the plug-in.
struct EmbeddedFont
{
    std::string glyphFontName; // its name in the FontCache
    std::string typefaceId;    // its id in the TypefaceRegistry
    const void* data;
    int size;
};

// "OpenSansRegular", "OpenSansSemiBold", "OpenSansRegularCustom", in the order the glyph textures are loaded.
const std::vector<EmbeddedFont>& embeddedFonts();

// Loads the glyph textures of every embedded font; a font that fails is logged and left out, the others load.
// Returns the number of fonts that failed. Render thread, context current (the context-created step).
int loadEmbeddedFonts(FontCache& fonts);

// Fills the registry with the typefaces "semibold", "regular" and "regular-custom" and makes "semibold" the
// look-and-feel's default. Message thread.
void registerEmbeddedTypefaces(TypefaceRegistry& typefaces, juce::LookAndFeel& lookAndFeel);
