#include "LibmsiText.h"

#include "platform/UnicodeText.h"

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

}  // namespace

std::string UnstorableText(const std::string& sql) {
    size_t at = 0;
    while (at < sql.size()) {
        const size_t start = at;
        char32_t c = 0;
        if (!unicode::NextUtf8CodePoint(sql, at, c))
            return "text that is not valid UTF-8 at byte " + std::to_string(start);
        if (!InWindows1252(c))
            return "a character the package's code page (Windows-1252) lacks at byte " +
                   std::to_string(start);
    }
    return std::string();
}

}  // namespace standin
