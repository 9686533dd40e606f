/*
 * Keeps JUCE typefaces by id and installs one as a look-and-feel's default sans-serif typeface. A
 * missing id sets that default to nullptr; a known one is set only when the look-and-feel does not
 * already resolve a default Font to it.
 */
#include "ui/framework/text/TypefaceRegistry.h"

#include <iostream>

void TypefaceRegistry::setTypeface(const std::string& id, juce::Typeface::Ptr typeface)
{
    typefaces[id] = std::move(typeface);
}

juce::Typeface::Ptr TypefaceRegistry::getTypeface(const std::string& id) const
{
    const auto found = typefaces.find(id);
    // An unknown id gives a null Ptr.
    return found != typefaces.end() ? found->second : nullptr;
}

void TypefaceRegistry::applyAsDefault(juce::LookAndFeel& lookAndFeel, const std::string& id)
{
    const auto typeface = getTypeface(id);
    if (typeface == nullptr)
    {
        std::cerr << "no font found with id '" << id << "'\n";
        lookAndFeel.setDefaultSansSerifTypeface(nullptr);
        return;
    }
    // Setting the same typeface again would only flush JUCE's typeface cache.
    if (lookAndFeel.getTypefaceForFont(juce::Font()) != typeface)
        lookAndFeel.setDefaultSansSerifTypeface(typeface);
}
