// DecimalText writes what a wide stream with default formatting writes, at
// the edges of every width and sign that the library passes it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "sources/stdInstallLib/DecimalText.h"

using msistd::DecimalText;

TEST(DecimalText, WritesTheDigitsOfEveryWidthAndSign) {
    EXPECT_EQ(DecimalText(0), L"0");
    EXPECT_EQ(DecimalText(7u), L"7");
    EXPECT_EQ(DecimalText(10), L"10");
    EXPECT_EQ(DecimalText(-7), L"-7");
    EXPECT_EQ(DecimalText(-10L), L"-10");
    EXPECT_EQ(DecimalText(INT_MAX), L"2147483647");
    EXPECT_EQ(DecimalText(INT_MIN), L"-2147483648");
    EXPECT_EQ(DecimalText(UINT32_MAX), L"4294967295");
    EXPECT_EQ(DecimalText(0x80004005u), L"2147500037");
    EXPECT_EQ(DecimalText(INT64_MIN), L"-9223372036854775808");
    EXPECT_EQ(DecimalText(UINT64_MAX), L"18446744073709551615");
}
