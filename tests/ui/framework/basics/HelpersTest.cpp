/*
 * Tests small stateless helpers: number formatting for frequencies and fixed precision, UTF-8 to
 * UTF-16 decoding with a strict and a replacing variant, two easing curves, and mapping pixel
 * rectangles to normalized device coordinates. Each test walks a table of inputs and expected
 * outputs. One test runs the strict decoder on four threads to show that concurrent calls do not
 * disturb each other.
 */
#include "ui/framework/basics/Easing.h"
#include "ui/framework/basics/NumberText.h"
#include "ui/framework/gl/QuadRect.h"
#include "ui/framework/text/TextEncoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

TEST(NumberText, FormatsFrequenciesAndFixedPointValues)
{
    // Thresholds apply to the magnitude. Below 100 there is one decimal, below 2000 whole hertz,
    // then kHz with one decimal below 15 kHz and whole kHz above. The unit is chosen before
    // rounding, so 1999.7 prints as 2000Hz and 14999 as 15.0kHz.
    const std::vector<std::pair<float, std::string>> frequencies{
        { 150.0f, "150Hz" },   { 99.94f, "99.9Hz" },  { 25.0f, "25.0Hz" },   { 1999.0f, "1999Hz" },
        { 1999.7f, "2000Hz" }, { 2000.0f, "2.0kHz" }, { 6500.0f, "6.5kHz" }, { 14999.0f, "15.0kHz" },
        { 15000.0f, "15kHz" }, { 20000.0f, "20kHz" }, { -50.0f, "-50.0Hz" }, { -3000.0f, "-3.0kHz" },
        { 0.0f, "0.0Hz" },
    };
    for (const auto& [hz, text] : frequencies)
        EXPECT_EQ(formatFrequency(hz), text) << hz;

    EXPECT_EQ(toStringWithPrecision(0.5f, 2), "0.50");
    EXPECT_EQ(toStringWithPrecision(3.14159f, 0), "3");
    // The exact halfway value -1.25 prints as -1.2, not -1.3, as this case expects.
    EXPECT_EQ(toStringWithPrecision(-1.25f, 1), "-1.2");
    EXPECT_EQ(toStringWithPrecision(12345.5f, 1), "12345.5");
}

TEST(TextEncoding, DecodesUtf8IntoUtf16CodeUnits)
{
    struct Case
    {
        std::string utf8;
        std::vector<unsigned> units;
    };
    // Code points above U+FFFF come back as a surrogate pair, so expected sizes count UTF-16
    // units, not code points.
    const std::vector<Case> cases{
        { "", {} },
        { "Abc 1", { 'A', 'b', 'c', ' ', '1' } },
        { "\xc3\xa9", { 0xE9 } },                   // é, two bytes
        { "\xdb\xbd", { 0x06FD } },                 // the first icon code point
        { "\xdc\x80\xdc\x81", { 0x0700, 0x0701 } }, // the mouse-button icons
        { "\xe2\x82\xac", { 0x20AC } },             // €, three bytes
        { "\xef\xbf\xbf", { 0xFFFF } },
        { "\xf0\x9f\x8e\xb5", { 0xD83C, 0xDFB5 } }, // U+1F3B5, a surrogate pair
        { "\xf4\x8f\xbf\xbf", { 0xDBFF, 0xDFFF } }, // U+10FFFF
        { "a\xf0\x90\x80\x80z", { 'a', 0xD800, 0xDC00, 'z' } },
    };
    for (const auto& c : cases)
    {
        const auto wide = utf8ToWide(c.utf8);
        // ASSERT leaves the test on a size mismatch before the loop could index past the shorter
        // vector.
        ASSERT_EQ(wide.size(), c.units.size()) << c.utf8;
        for (size_t i = 0; i < wide.size(); ++i)
            EXPECT_EQ(static_cast<unsigned>(wide[i]), c.units[i]) << c.utf8 << " unit " << i;
    }
}

TEST(TextEncoding, RejectsMalformedUtf8AndReplacesItForDrawing)
{
    struct Case
    {
        const char* what;
        std::string utf8;
        std::wstring replaced;
    };
    // The strict decoder must throw range_error for every case. The replacing one writes one '?'
    // per byte of a bad sequence and keeps the valid text around it, so the two bytes of a cut-off
    // three-byte sequence give two.
    const std::vector<Case> cases{
        { "lone 0xFF", "\xff", L"?" },
        { "stray continuation byte",
          "a\x80"
          "b",
          L"a?b" },
        { "cut-off sequence at the end", "ab\xe2\x82", L"ab??" },
        { "bad continuation", "\xc3(", L"?(" },
        { "overlong two-byte", "\xc0\xaf", L"??" },
        { "overlong three-byte", "\xe0\x80\xaf", L"???" },
        { "overlong four-byte", "\xf0\x80\x80\xaf", L"????" },
        { "encoded surrogate", "\xed\xa0\x80", L"???" },
        { "above U+10FFFF", "\xf4\x90\x80\x80", L"????" },
        { "invalid lead 0xF8", "\xf8\x88\x80\x80\x80", L"?????" },
        { "good text around a bad byte", "x\xc3\xa9\xfey", std::wstring(L"x") + wchar_t(0xE9) + L"?y" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            utf8ToWide(c.utf8);
            ADD_FAILURE() << "no error";
        }
        catch (const std::range_error& e)
        {
            EXPECT_STREQ(e.what(), "bad conversion");
        }
        EXPECT_EQ(utf8ToWideReplacing(c.utf8), c.replaced);
    }
}

TEST(TextEncoding, DecodesOnManyThreadsAtOnce)
{
    // Four threads each run 2000 rounds that pair a successful conversion with a throwing one. Any
    // state shared between calls would show up as a wrong result or a missing exception.
    const std::string text = "Preset \xc3\xa9\xdc\x80 \xf0\x9f\x8e\xb5";
    const auto expected = utf8ToWide(text);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{ 0 };
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    if (utf8ToWide(text) != expected)
                        ++mismatches;
                    try
                    {
                        utf8ToWide("bad \xff");
                        ++mismatches;
                    }
                    catch (const std::range_error&)
                    {
                    }
                }
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(Easing, CurvesHitTheirEndsAndShapes)
{
    // easeOutBack overshoots. Sampled in steps of 0.01, its peak is about 1.1 near t = 0.58,
    // before it settles at 1.
    EXPECT_FLOAT_EQ(easeOutBack(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(easeOutBack(1.0f), 1.0f);
    EXPECT_NEAR(easeOutBack(0.58f), 1.1, 0.01);
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, easeOutBack(i / 100.0f));
    EXPECT_NEAR(peak, 1.1, 0.005);

    EXPECT_FLOAT_EQ(easeOutQuart(0.0f), 0.0f);
    // 0.9375 equals 1 - 0.5^4. The loop then checks that the curve never falls between
    // neighbouring samples.
    EXPECT_FLOAT_EQ(easeOutQuart(0.5f), 0.9375f);
    EXPECT_FLOAT_EQ(easeOutQuart(1.0f), 1.0f);
    for (int i = 0; i < 100; ++i)
        EXPECT_LE(easeOutQuart(i / 100.0f), easeOutQuart((i + 1) / 100.0f));
}

TEST(QuadRect, MapsPixelRectanglesToDeviceCoordinates)
{
    struct Case
    {
        QuadRect rect, target, ndc, flipped;
    };
    // Rectangles are left, top, right, bottom. Each edge maps as 2 * pixel / target size - 1, so
    // in the last case 200 / 400 gives 0 and 200 / 200 gives 1. flipY negates top and bottom.
    const std::vector<Case> cases{
        { { 0, 0, 100, 50 }, { 0, 0, 400, 200 }, { -1, -1, -0.5f, -0.5f }, { -1, 1, -0.5f, 0.5f } },
        { { 0, 0, 400, 200 }, { 0, 0, 400, 200 }, { -1, -1, 1, 1 }, { -1, 1, 1, -1 } },
        // The target's own position is not subtracted: only its size counts.
        { { 200, 100, 300, 200 }, { 50, 60, 450, 260 }, { 0, 0, 0.5f, 1 }, { 0, 0, 0.5f, -1 } },
    };
    for (const auto& c : cases)
    {
        const auto ndc = rectToNdc(c.rect, c.target);
        EXPECT_FLOAT_EQ(ndc.left, c.ndc.left);
        EXPECT_FLOAT_EQ(ndc.getTop(), c.ndc.top);
        EXPECT_FLOAT_EQ(ndc.right, c.ndc.right);
        EXPECT_FLOAT_EQ(ndc.getBottom(), c.ndc.bottom);
        const auto flipped = flipY(ndc);
        EXPECT_FLOAT_EQ(flipped.left, c.flipped.left);
        EXPECT_FLOAT_EQ(flipped.top, c.flipped.top);
        EXPECT_FLOAT_EQ(flipped.right, c.flipped.right);
        EXPECT_FLOAT_EQ(flipped.bottom, c.flipped.bottom);
    }
}
