#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

// A complete theme file for tests that read pixels back: the built-in layout and look, with the given colour for the
// lower half's background and the given bloom intensity (0 by default: bloom off, so that the colours on screen are
// exactly the theme's). The built-in texts are read from the source tree's resources folder (TESSEL_RESOURCES_DIR).
// Returns false when they cannot be read or the file cannot be written.
inline bool writeTestTheme(const std::string& path, const std::string& lowerHalfColour, double bloomIntensity = 0.0)
{
    try
    {
        std::ifstream layoutStream(std::string(TESSEL_RESOURCES_DIR) + "/plugin_ui_layout.json");
        std::ifstream themeStream(std::string(TESSEL_RESOURCES_DIR) + "/plugin_ui_default.json");
        auto theme = nlohmann::json::parse(layoutStream);
        theme.merge_patch(nlohmann::json::parse(themeStream));
        theme["colors"]["backgroundLowerHalf"] = nlohmann::json::array({ lowerHalfColour });
        theme["bloom"]["intensity"] = bloomIntensity;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << theme.dump(2);
        return static_cast<bool>(out);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
