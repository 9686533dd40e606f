/*
 * Converts UTF-8 to UTF-16 code units held in a wstring, either strictly or with a replacement
 * unit. decode walks the input with decodeOne, which checks the lead byte, a tighter range for the
 * second byte that rejects overlongs, surrogates and values past U+10FFFF, and each continuation
 * byte. appendUtf16 then emits one unit or a surrogate pair.
 */
#include "ui/framework/text/TextEncoding.h"

#include <stdexcept>

namespace
{
// Decodes one sequence starting at `pos`; returns its code point and advances `pos`, or returns -1 (pos untouched)
// when the bytes there are not a well-formed sequence.
long decodeOne(const std::string& s, size_t& pos)
{
    const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
    {
        ++pos;
        return lead;
    }

    int length = 0;
    long codePoint = 0;
    // Only the second byte gets a narrower range; third and fourth bytes always use 0x80..0xBF.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // Leads 0xC0 and 0xC1 could only encode overlong ASCII, so two-byte leads start at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        codePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        else if (lead == 0xED)
            high = 0x9F; // UTF-16 surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    }
    else
        return -1;

    // A sequence cut off by the end of input fails here, e.g. a lone E2 82 at the end needs three
    // bytes but has two.
    if (pos + static_cast<size_t>(length) > s.size())
        return -1;
    for (int i = 1; i < length; ++i)
    {
        const unsigned char next = byte(pos + static_cast<size_t>(i));
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max)
            return -1;
        // E.g. E2 82 AC: 0x02, then 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    pos += static_cast<size_t>(length);
    return codePoint;
}

void appendUtf16(std::wstring& out, long codePoint)
{
    if (codePoint < 0x10000)
    {
        out.push_back(static_cast<wchar_t>(codePoint));
        return;
    }
    const long v = codePoint - 0x10000;
    // E.g. U+1F600: v = 0xF600, giving 0xD83D then 0xDE00.
    out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
}

std::wstring decode(const std::string& utf8, bool replace, wchar_t replacement)
{
    std::wstring out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size())
    {
        const long codePoint = decodeOne(utf8, pos);
        if (codePoint >= 0)
        {
            appendUtf16(out, codePoint);
            continue;
        }
        if (!replace)
            throw std::range_error("bad conversion");
        out.push_back(replacement);
        ++pos;
    }
    return out;
}
} // namespace

std::wstring utf8ToWide(const std::string& utf8)
{
    return decode(utf8, false, L'?');
}

std::wstring utf8ToWideReplacing(const std::string& utf8, wchar_t replacement)
{
    return decode(utf8, true, replacement);
}
