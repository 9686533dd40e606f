#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// The largest file of each kind that is read at all, far above any real one: a larger one is refused unread. The
// same limit holds for a host's state block.
namespace FileSizeLimit
{
inline constexpr std::size_t state = 4u * 1024u * 1024u;
inline constexpr std::size_t preset = 1024u * 1024u;
inline constexpr std::size_t theme = 1024u * 1024u; // also "plugin_ui.json"
inline constexpr std::size_t pluginConfig = 1024u * 1024u;
inline constexpr std::size_t editorSettings = 64u * 1024u;
} // namespace FileSizeLimit

// The deepest nesting of arrays and objects a JSON text may have; every file Tessel reads needs fewer than ten.
inline constexpr int maximumJsonDepth = 64;

// The bytes of the file at the UTF-8 path. Only a regular file (after following links) is opened, and it is opened
// so that the call cannot block; the file's type is checked again on the open file. Throws std::runtime_error when
// the path names no regular file, the file holds more than the limit or cannot be read.
std::string readRegularFile(const std::string& utf8Path, std::size_t limit);

// Throws std::invalid_argument when the arrays and objects of the text nest deeper than maximumJsonDepth. Brackets
// inside strings do not count; nothing else is checked.
void checkJsonDepth(std::string_view text);

// The JSON value of the whole text, after the depth check; syntax errors raise the JSON library's parse error.
nlohmann::json parseBoundedJson(std::string_view text);

// The first JSON value of the text, after the depth check; whatever follows it is not examined.
nlohmann::json parseFirstBoundedJsonValue(std::string_view text);

// readRegularFile then parseBoundedJson.
nlohmann::json readJsonFile(const std::string& utf8Path, std::size_t limit);
