#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <istream>
#include <string>
#include <vector>

// What the menu lists of one preset or theme file.
struct LoadableFileInfo
{
    std::string path;    // full path, UTF-8
    std::string name;    // the file's "name", else the file name without its extension
    std::string version; // the file's "version", empty when it has none
    bool compatible = false;
    std::string group; // the file's "group", else "Factory"
};

// The first JSON value of the stream; whatever follows it is not examined. Parse errors raise the JSON
// library's exceptions.
nlohmann::json parseJsonFromStream(std::istream& stream);

// Reads the list entry of a preset or theme file. A parse error or a member of the wrong type propagates as
// the JSON library's exception.
LoadableFileInfo readLoadableFileInfo(const juce::File& file, const std::vector<std::string>& supportedVersions);
