#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>

// The typefaces of the embedded fonts for the framework's 2D graphics, by id ("semibold", "regular",
// "regular-custom"). Message thread.
class TypefaceRegistry
{
public:
    // Stores the typeface under the id, releasing an earlier one.
    void setTypeface(const std::string& id, juce::Typeface::Ptr typeface);

    // The typeface of the id, or none.
    juce::Typeface::Ptr getTypeface(const std::string& id) const;

    // Makes the typeface of the id the look-and-feel's default sans-serif typeface. An unknown id writes
    // "no font found with id '<id>'" to stderr and leaves JUCE's own default typeface in place.
    void applyAsDefault(juce::LookAndFeel& lookAndFeel, const std::string& id);

private:
    std::map<std::string, juce::Typeface::Ptr> typefaces;
};
