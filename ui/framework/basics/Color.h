#pragma once

#include <string>

// A colour as four floats in 0..1 (nothing clamps them). Default: opaque white.
struct Color
{
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;

    Color() = default;
    Color(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}

    // 0 red, 1 green, 2 blue, 3 alpha; any other index throws std::out_of_range "color index out of range".
    float& operator[](int index);
    float operator[](int index) const;

    // Grey = 0.21 red + 0.71 green + 0.07 blue, alpha kept.
    Color toGreyscale() const;

    // "RRGGBB" or "RRGGBBAA" with an optional leading "#", upper or lower case; alpha 1 without the last pair.
    // Throws std::invalid_argument for another length or a pair that is not hexadecimal.
    static Color fromHexString(const std::string& text);

    bool operator==(const Color&) const = default;
};

// A hexadecimal number of up to seven hex digits; throws std::invalid_argument
// "Hex string with invalid char '<text>'" for any other character (and for empty text), std::out_of_range for
// more digits.
int parseHexNumber(const std::string& text);
