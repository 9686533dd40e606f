/*
 * Checks Color's default value, indexing, greyscale conversion and hex parsing, plus
 * parseHexNumber. Bad strings must throw a given exception type with an exact message, so these
 * tests fix that wording.
 */
#include "ui/framework/basics/Color.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
void expectColor(const Color& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.red, r);
    EXPECT_FLOAT_EQ(c.green, g);
    EXPECT_FLOAT_EQ(c.blue, b);
    EXPECT_FLOAT_EQ(c.alpha, a);
}

// A string that parses counts as a failure; an exception of another type escapes the catch and
// fails the test through gtest.
template <typename Exception>
void expectMessage(const std::string& text, const std::string& message)
{
    try
    {
        Color::fromHexString(text);
        ADD_FAILURE() << text << " parsed";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(std::string(e.what()), message) << text;
    }
}
} // namespace

TEST(Color, DefaultIndexAndGreyscale)
{
    expectColor(Color(), 1.0f, 1.0f, 1.0f, 1.0f);

    Color c(0.2f, 0.4f, 0.6f, 0.5f);
    // Greyscale keeps alpha at 0.5 and gives the three colour channels one shared value.
    expectColor(c.toGreyscale(), 0.368f, 0.368f, 0.368f, 0.5f);
    // Indexes 0 to 3 are red, green, blue and alpha. The writable operator returns a reference, so
    // assigning c[3] sets alpha.
    EXPECT_FLOAT_EQ(c[0], 0.2f);
    EXPECT_FLOAT_EQ(c[2], 0.6f);
    c[3] = 0.25f;
    EXPECT_FLOAT_EQ(c.alpha, 0.25f);

    for (int bad : { -1, 4 })
    {
        try
        {
            c[bad] = 0.0f;
            ADD_FAILURE() << "index " << bad << " accepted";
        }
        catch (const std::out_of_range& e)
        {
            EXPECT_STREQ(e.what(), "color index out of range");
        }
        EXPECT_THROW(static_cast<const Color&>(c)[bad], std::out_of_range);
    }
}

TEST(Color, ParsesHexStrings)
{
    // The '#' is optional and letter case does not matter. Six digits mean alpha 255, and each
    // byte is divided by 255.
    expectColor(Color::fromHexString("#FF000080"), 1.0f, 0.0f, 0.0f, 128.0f / 255.0f);
    expectColor(Color::fromHexString("00FF00"), 0.0f, 1.0f, 0.0f, 1.0f);
    expectColor(Color::fromHexString("#eded5eff"), 237.0f / 255.0f, 237.0f / 255.0f, 94.0f / 255.0f, 1.0f);
    expectColor(Color::fromHexString("#2F3237"), 47.0f / 255.0f, 50.0f / 255.0f, 55.0f / 255.0f, 1.0f);
    expectColor(Color::fromHexString("22252aFF"), 34.0f / 255.0f, 37.0f / 255.0f, 42.0f / 255.0f, 1.0f);
}

TEST(Color, RejectsMalformedHexStrings)
{
    // Length is counted after one leading '#', so '##FFFFFF' leaves seven characters and fails as
    // a length error.
    expectMessage<std::invalid_argument>("#FFF", "Invalid hex color string length: '#FFF'");
    expectMessage<std::invalid_argument>("", "Invalid hex color string length: ''");
    expectMessage<std::invalid_argument>("##FFFFFF", "Invalid hex color string length: '##FFFFFF'");
    expectMessage<std::invalid_argument>("#FFFFFFFFFF", "Invalid hex color string length: '#FFFFFFFFFF'");
    // The message names the failing two-digit pair. '#12 456' splits into 12, ' 4' and 56, so ' 4'
    // is reported.
    expectMessage<std::invalid_argument>("#GG0000", "Hex string with invalid char 'GG'");
    expectMessage<std::invalid_argument>("00FF0-", "Hex string with invalid char '0-'");
    expectMessage<std::invalid_argument>("#12 456", "Hex string with invalid char ' 4'");
    expectMessage<std::invalid_argument>("+1+1+1", "Hex string with invalid char '+1'");
}

TEST(Color, ParseHexNumber)
{
    // Seven digits still parse, nine digits overflow into out_of_range, and an empty string or a
    // non-hex digit gives invalid_argument.
    EXPECT_EQ(parseHexNumber("ff"), 255);
    EXPECT_EQ(parseHexNumber("0A"), 10);
    EXPECT_EQ(parseHexNumber("fffffff"), 0xfffffff);
    EXPECT_THROW(parseHexNumber("x1"), std::invalid_argument);
    EXPECT_THROW(parseHexNumber(""), std::invalid_argument);
    EXPECT_THROW(parseHexNumber("123456789"), std::out_of_range);
}
