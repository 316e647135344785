// Code points and their UTF-8 and UTF-16 forms. wchar_t is UTF-16 on Windows
// and UTF-32 on Linux; file names, libmsi and terminals on Linux speak UTF-8.
// Header-only, so that programs built apart from the library (the Windows
// side of the differential test) share it.
#pragma once

#include <string>

namespace unicode {

constexpr char32_t ReplacementCharacter = 0xFFFD;

inline bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Appends `c` as UTF-16 code units, a surrogate pair above U+FFFF, to any
// container of units (std::u16string, a vector of numbers, ...).
template <typename Units>
void AppendUtf16(Units& out, char32_t c) {
    using Unit = typename Units::value_type;
    if (c > 0xFFFF && c <= 0x10FFFF) {
        c -= 0x10000;
        out.push_back(static_cast<Unit>(0xD800 + (c >> 10)));
        out.push_back(static_cast<Unit>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<Unit>(c > 0x10FFFF ? ReplacementCharacter : c));
    }
}

// Appends `c` to a wide string: one character where wchar_t holds a code
// point, UTF-16 where it is two bytes.
inline void AppendWide(std::wstring& out, char32_t c) {
    if (sizeof(wchar_t) == 2)
        AppendUtf16(out, c);
    else
        out.push_back(static_cast<wchar_t>(c));
}

// Calls `visit` with each code point of `text`: a surrogate pair of a
// two-byte wchar_t is joined, an unpaired surrogate is passed as it is.
template <typename Visit>
void ForEachCodePoint(const std::wstring& text, Visit visit) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
                const char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        visit(c);
    }
}

// Appends `c` as UTF-8; a surrogate or a number above U+10FFFF, which UTF-8
// cannot carry, as U+FFFD.
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || IsSurrogate(c))
        c = ReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

inline std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&out](char32_t c) { AppendUtf8(out, c); });
    return out;
}

// Reads the code point that starts at `at` in `text` and moves `at` past
// it. False for a sequence that is not UTF-8 (a stray byte, a sequence cut
// short, overlong, a surrogate, beyond U+10FFFF); `at` then moves past the
// lead byte and the continuation bytes taken with it.
inline bool NextUtf8CodePoint(const std::string& text, size_t& at, char32_t& c) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t extra = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        c = lead & 0x1F, extra = 1, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        c = lead & 0x0F, extra = 2, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        c = lead & 0x07, extra = 3, minimum = 0x10000;
    } else {
        ++at;
        return false;
    }
    size_t taken = 1;
    for (; taken <= extra && at + taken < text.size(); ++taken) {
        const unsigned char next = static_cast<unsigned char>(text[at + taken]);
        if ((next & 0xC0) != 0x80)
            break;
        c = (c << 6) | (next & 0x3F);
    }
    at += taken;
    return taken == extra + 1 && c >= minimum && c <= 0x10FFFF && !IsSurrogate(c);
}

// Each invalid UTF-8 sequence becomes U+FFFD.
inline std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        AppendWide(out, NextUtf8CodePoint(text, at, c) ? c : ReplacementCharacter);
    }
    return out;
}

}  // namespace unicode
