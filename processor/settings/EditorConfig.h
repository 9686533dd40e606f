#pragma once

#include "processor/settings/WindowSize.h"

#include <nlohmann/json.hpp>

#include <string>

// What "editor.json" in the data folder remembers from one editor to the next.
struct EditorConfig
{
    WindowSize currentWindowSize; // 0 x 0: no size known
    std::string theme;            // full path of the theme loaded last; empty: the built-in look
    int targetFrameRate = 60;     // 0 or less: repaint continuously

    bool operator==(const EditorConfig&) const = default;
};

// Reads "currentWindowSize" (or the older "current_window_size") as [width, height, ...], "theme" and
// "targetFrameRate". A file without a size reads as 0 x 0.
void from_json(const nlohmann::json& j, EditorConfig& config);
void to_json(nlohmann::json& j, const EditorConfig& config);

// Reads "<dataFolder>/editor.json". Without a usable file the result is the default size, no theme and 60 frames
// per second; a file without a size takes the default size. A size outside 1..8192 pixels makes the file unusable
// (the defaults, with the same message as a malformed file). An empty data
// folder path means there is no data folder: the defaults, and nothing is read.
EditorConfig loadEditorConfig(const std::string& dataFolder, int defaultWidth, int defaultHeight);

// Rewrites "<dataFolder>/editor.json". Writes nothing when the size is not known (0 or less) or there is no data
// folder; a failed write is not reported.
void saveEditorConfig(const std::string& dataFolder, const EditorConfig& config);
