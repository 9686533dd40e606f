/*
 * Lists the fonts compiled in as resources in one table, which feeds two consumers. The
 * glyph-texture cache looks fonts up by glyphFontName, and the JUCE typeface registry by
 * typefaceId. The table is a function-local static, so it is built once, on first use, with
 * thread-safe initialisation.
 */
#include "ui/framework/text/EmbeddedFonts.h"

#include "ui/framework/text/FontCache.h"
#include "ui/framework/text/TypefaceRegistry.h"

#include <TesselResources.h>

#include <exception>
#include <iostream>

const std::vector<EmbeddedFont>& embeddedFonts()
{
    static const std::vector<EmbeddedFont> fonts{
        { "OpenSansRegular", "regular", TesselResources::OpenSansRegular_ttf,
          TesselResources::OpenSansRegular_ttfSize },
        { "OpenSansSemiBold", "semibold", TesselResources::OpenSansSemiBold_ttf,
          TesselResources::OpenSansSemiBold_ttfSize },
        { "OpenSansRegularCustom", "regular-custom", TesselResources::OpenSansRegularCustom_ttf,
          TesselResources::OpenSansRegularCustom_ttfSize },
    };
    return fonts;
}

int loadEmbeddedFonts(FontCache& fonts)
{
    int failures = 0;
    for (const auto& font : embeddedFonts())
    {
        // Each font has its own try block, so one failure does not stop the later fonts. Only
        // std::exception is caught.
        try
        {
            fonts.loadFont(font.glyphFontName, font.data, font.size);
        }
        catch (const std::exception& e)
        {
            std::cerr << "font " << font.glyphFontName << " not loaded: " << e.what() << "\n";
            ++failures;
        }
    }
    return failures;
}

void registerEmbeddedTypefaces(TypefaceRegistry& typefaces, juce::LookAndFeel& lookAndFeel)
{
    // The outer list fixes the registration order regardless of the table's order. An id with no
    // matching entry is skipped.
    for (const auto* id : { "semibold", "regular", "regular-custom" })
        for (const auto& font : embeddedFonts())
            if (font.typefaceId == id)
                typefaces.setTypeface(
                    id, juce::Typeface::createSystemTypefaceFor(font.data, static_cast<size_t>(font.size)));
    // The default is applied last, after "semibold" has been registered.
    typefaces.applyAsDefault(lookAndFeel, "semibold");
}
