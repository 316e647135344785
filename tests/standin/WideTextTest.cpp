#include <gtest/gtest.h>

#include "platform/UnicodeText.h"
#include "platform/posix/WideText.h"

namespace {

struct Utf8Case {
    const char* utf8;
    const wchar_t* wide;
};

TEST(WideText, RoundTripsEveryPlane) {
    const Utf8Case cases[] = {
        {"", L""},
        {"C:\\Apps", L"C:\\Apps"},
        {"\xC3\xA9t\xC3\xA9", L"\u00e9t\u00e9"},
        {"\xE2\x82\xAC", L"\u20ac"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(standin::FromUtf8(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(standin::ToUtf8(c.wide), c.utf8) << c.utf8;
    }
}

TEST(WideText, InvalidUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(standin::FromUtf8("a\xFFz"), L"a\uFFFDz");
    EXPECT_EQ(standin::FromUtf8("a\xE2\x82"), L"a\uFFFD");
    EXPECT_EQ(standin::FromUtf8("\xC0\x80"), L"\uFFFD");        // overlong NUL
    EXPECT_EQ(standin::FromUtf8("\xED\xA0\x80x"), L"\uFFFDx");  // a surrogate
    EXPECT_EQ(standin::ToUtf8(std::wstring(1, wchar_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(WideText, CodePointsSplitIntoUtf16Units) {
    const struct {
        char32_t codePoint;
        std::u16string units;
    } cases[] = {
        {U'A', u"A"},
        {0xFFFF, std::u16string(1, char16_t(0xFFFF))},
        {0x10000, u"\xD800\xDC00"},
        {0x1F600, u"\xD83D\xDE00"},
        {0x10FFFF, u"\xDBFF\xDFFF"},
        {0x110000, u"\xFFFD"},
    };
    for (const auto& c : cases) {
        std::u16string units;
        unicode::AppendUtf16(units, c.codePoint);
        EXPECT_EQ(units, c.units) << std::hex << static_cast<unsigned>(c.codePoint);
    }
}

}  // namespace
