#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "module/CollapseBackslashes.h"

namespace {

struct CollapseCase {
    const wchar_t* text;
    const wchar_t* collapsed;
};

TEST(CollapseBackslashesTest, RunsBecomeOneBackslash) {
    const CollapseCase cases[] = {
        {L"", L""},
        {L"C:\\dir\\file", L"C:\\dir\\file"},
        {L"C:\\dir\\\\file", L"C:\\dir\\file"},
        {L"C:\\\\\\\\dir", L"C:\\dir"},
        {L"\\\\server\\share", L"\\\\server\\share"},
        {L"\\\\\\\\server\\\\share", L"\\\\server\\share"},
        {L"\\\\?\\C:\\dir", L"\\\\?\\C:\\dir"},
        {L"C:\\dir\\\\", L"C:\\dir\\"},
        {L"\\\\", L"\\\\"},
        {L"\\", L"\\"},
        {L"a//b\\/\\c", L"a//b\\/\\c"},
        {L"\\\\a\\\\\\b\\\\\\\\c\\", L"\\\\a\\b\\c\\"},
        {L"x\\\\server", L"x\\server"},
        {L" C:\\X \\\\ ", L" C:\\X \\ "},
    };
    for (const CollapseCase& c : cases)
        EXPECT_EQ(actions::CollapseBackslashes(c.text), c.collapsed) << c.text;
}

// Past a leading UNC prefix, the loop must give what the regular expression
// `\\{2,}` replaced by one backslash gives, on any text.
TEST(CollapseBackslashesTest, AgreesWithTheRegularExpression) {
    const std::wregex runs(L"\\\\{2,}");
    const wchar_t alphabet[] = {L'\\', L'\\', L'\\', L'a', L'/', L' ', L':', L'\x00e9'};
    std::mt19937 random(20261214);
    std::uniform_int_distribution<size_t> pick(0, sizeof(alphabet) / sizeof(alphabet[0]) - 1);
    std::uniform_int_distribution<size_t> length(0, 24);
    for (int round = 0; round < 2000; ++round) {
        std::wstring text;
        for (size_t n = length(random); n > 0; --n)
            text.push_back(alphabet[pick(random)]);
        // Texts that start with a backslash run keep it as two: compare the rest.
        const std::wstring body = L"x" + text;
        EXPECT_EQ(actions::CollapseBackslashes(body), std::regex_replace(body, runs, L"\\"))
            << text;
    }
}

TEST(CollapseBackslashesTest, LongRunNeedsNoDeepStack) {
    const std::wstring run(1000000, L'\\');
    EXPECT_EQ(actions::CollapseBackslashes(L"C:" + run + L"x"), L"C:\\x");
}

}  // namespace
