#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <string>

// The text of every JSON file the program writes: two-space indentation, object keys in ascending byte order,
// CRLF line breaks on every platform, no line break after the closing brace. Text that is not valid UTF-8 is
// written with replacement characters instead of failing.
std::string formatJsonForFile(const nlohmann::json& document);

// Replaces the target with the formatted document in one step: the text goes to a hidden temporary file beside
// the target, which then takes the target's place. Returns false when any step failed; the target is then
// unchanged and no temporary file is left behind.
bool writeJsonFile(const juce::File& target, const nlohmann::json& document);
