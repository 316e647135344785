#include "LibmsiText.h"

namespace standin {
namespace {

bool InWindows1252(char32_t c) {
    static const char32_t above0x7F[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                         0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                         0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (char32_t each : above0x7F) {
        if (c == each)
            return true;
    }
    return false;
}

// The code point that starts at `at` in `text`, and where the next starts;
// false for a sequence that is not UTF-8 (cut short, overlong, a surrogate,
// beyond U+10FFFF).
bool NextCodePoint(const std::string& text, size_t& at, char32_t& c) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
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
        return false;
    }
    if (text.size() - at <= extra)
        return false;
    for (size_t i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    at += extra + 1;
    return true;
}

}  // namespace

std::string UnstorableText(const std::string& sql) {
    size_t at = 0;
    while (at < sql.size()) {
        const size_t start = at;
        char32_t c = 0;
        if (!NextCodePoint(sql, at, c))
            return "text that is not valid UTF-8 at byte " + std::to_string(start);
        if (!InWindows1252(c))
            return "a character the package's code page (Windows-1252) lacks at byte " +
                   std::to_string(start);
    }
    return std::string();
}

}  // namespace standin
