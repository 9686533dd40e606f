#pragma once

#include <string>

// Decodes UTF-8 into UTF-16 code units (one wchar_t per unit, also where wchar_t is 32 bits wide; code points
// above U+FFFF become surrogate pairs), which is what the glyph maps are keyed by. Keeps no state; safe on any
// thread. Malformed UTF-8 (a stray or invalid byte, a cut-off or overlong sequence, an encoded surrogate, a code
// point above U+10FFFF) throws std::range_error "bad conversion".
std::wstring utf8ToWide(const std::string& utf8);

// The same decoding for texts that are drawn: every byte that does not start a well-formed sequence becomes one
// `replacement` unit instead of failing.
std::wstring utf8ToWideReplacing(const std::string& utf8, wchar_t replacement = L'?');
