/*
 * Provides channel access by index, a greyscale conversion and hex parsing for Color.
 * fromHexString strips one leading '#', requires 6 or 8 digits, and parses each two-character pair
 * with parseHexNumber, scaling 0..255 to 0..1. parseHexNumber rejects a string that is too long,
 * empty or not hexadecimal, then accumulates the digits base 16.
 */
#include "ui/framework/basics/Color.h"

#include <stdexcept>

namespace
{
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not hexadecimal, and parseHexNumber turns it into an exception.
    return -1;
}
} // namespace

float& Color::operator[](int index)
{
    switch (index)
    {
    case 0:
        return red;
    case 1:
        return green;
    case 2:
        return blue;
    case 3:
        return alpha;
    default:
        throw std::out_of_range("color index out of range");
    }
}

float Color::operator[](int index) const
{
    // The const overload reuses the non-const switch through const_cast; it only reads through the
    // returned reference.
    return const_cast<Color&>(*this)[index];
}

Color Color::toGreyscale() const
{
    // The weights sum to 0.99, so opaque white becomes a grey of 0.99, not 1.
    const float grey = green * 0.71f + red * 0.21f + blue * 0.07f;
    return { grey, grey, grey, alpha };
}

int parseHexNumber(const std::string& text)
{
    // Seven digits reach at most 0xFFFFFFF, which is 268,435,455 and fits a 32-bit int; eight
    // digits could pass INT_MAX.
    if (text.size() > 7) // more digits could overflow an int
        throw std::out_of_range("Hex string too long: '" + text + "'");
    if (text.empty())
        throw std::invalid_argument("Hex string with invalid char '" + text + "'");
    int value = 0;
    for (char c : text)
    {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            throw std::invalid_argument("Hex string with invalid char '" + text + "'");
        value = value * 16 + digit;
    }
    return value;
}

Color Color::fromHexString(const std::string& text)
{
    // A lone "#" leaves no digits and fails the length check below.
    const std::string digits = !text.empty() && text.front() == '#' ? text.substr(1) : text;
    if (digits.size() != 6 && digits.size() != 8)
        throw std::invalid_argument("Invalid hex color string length: '" + text + "'");

    const auto channel = [&digits](std::size_t pair)
    { return static_cast<float>(parseHexNumber(digits.substr(pair * 2, 2))) / 255.0f; };

    return { channel(0), channel(1), channel(2), digits.size() == 8 ? channel(3) : 1.0f };
}
