#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "linkops/VersionOrder.h"

namespace {

using linkops::VersionKey;
using linkops::VersionLess;

struct KeyCase {
    const wchar_t* name;
    std::int32_t numbers[4];
    const wchar_t* tail;
};

TEST(VersionKey, BuildsNumbersAndTailFromTheFirstFourParts) {
    const KeyCase cases[] = {
        {L"1.9", {1, 9, 0, 0}, L""},
        {L"1.10", {1, 10, 0, 0}, L""},
        {L"App 2.0-beta", {2, 0, 0, 0}, L"-beta"},
        {L"App 1.2.3.4.5", {1, 2, 3, 4}, L""},
        {L"1.2.3.4.5-rc", {1, 2, 3, 4}, L""},
        {L"2.0 (x86)", {2, 0, 0, 0}, L")"},
        {L"rc2", {2, 0, 0, 0}, L""},
        {L"backup", {0, 0, 0, 0}, L"backup"},
        {L"1..2", {1, 2, 0, 0}, L""},
        {L"", {0, 0, 0, 0}, L""},
        {L".", {0, 0, 0, 0}, L""},
        {L"..", {0, 0, 0, 0}, L""},
        {L".5.", {5, 0, 0, 0}, L""},
        {L"1.01", {1, 1, 0, 0}, L""},
        {L"v1a22b.x", {1, 0, 0, 0}, L"x"},
        {L"a1b22c", {1, 0, 0, 0}, L"c"},
        {L"1.2.3.4-rc", {1, 2, 3, 4}, L"-rc"},
        // Only ASCII digits count: no Arabic-Indic digit, no sign.
        {L"App \u0661.-2", {0, 2, 0, 0}, L""},
        {L"App \u0661", {0, 0, 0, 0}, L"App \u0661"},
        // The largest 32-bit number holds every longer run.
        {L"2147483647.2147483648", {2147483647, 2147483647, 0, 0}, L""},
        {L"99999999999999999999999.0", {2147483647, 0, 0, 0}, L""},
        {L"0002147483647x", {2147483647, 0, 0, 0}, L"x"},
    };
    for (const auto& c : cases) {
        const VersionKey key(c.name);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(key.numbers[i], c.numbers[i]) << c.name << " position " << i;
        EXPECT_EQ(key.tail, c.tail) << c.name;
    }
}

TEST(VersionKey, DefaultKeyIsAllZerosWithEmptyTail) {
    const VersionKey key;
    for (std::int32_t number : key.numbers)
        EXPECT_EQ(number, 0);
    EXPECT_TRUE(key.tail.empty());
    EXPECT_EQ(linkops::DecimalDigits, L"0123456789");
}

enum class Order { Before, Equivalent, After };

struct OrderCase {
    const wchar_t* a;
    const wchar_t* b;
    Order expected;
};

Order Compare(const wchar_t* a, const wchar_t* b) {
    const VersionKey ka(a);
    const VersionKey kb(b);
    if (VersionLess(ka, kb))
        return Order::Before;
    return VersionLess(kb, ka) ? Order::After : Order::Equivalent;
}

TEST(VersionLess, OrdersByNumbersThenByTail) {
    const OrderCase cases[] = {
        {L"1.9", L"1.10", Order::Before},
        {L"App 2.0", L"App 10.0", Order::Before},
        {L"1.01", L"1.1", Order::Equivalent},
        {L"1.2", L"1.2.0", Order::Equivalent},
        {L"App 1.2.3.4", L"App 1.2.3.4.5", Order::Equivalent},
        {L"App1.2", L"Tool1.2", Order::Equivalent},
        {L"1.2", L"1.2-beta", Order::Before},
        {L"backup", L"old", Order::Before},
        {L"zzz", L"App 0.1", Order::Before},
        {L"zzz", L"1", Order::Before},
        {L"Release", L"release", Order::Before},
        {L"B", L"a", Order::Before},
        {L"1.2.3.4", L"1.2.3.4-rc", Order::Before},
        {L"1.2.3.4.5-rc", L"1.2.3.4", Order::Equivalent},
        {L"2147483648", L"2147483647", Order::Equivalent},
        {L"2147483646", L"99999999999", Order::Before},
        // Tails compare as UTF-16: a surrogate pair before U+E000..U+FFFF.
        {L"App 1.2-\U0001F600", L"App 1.2-\uffff", Order::Before},
        {L"App 1.2-\U0001F600", L"App 1.2-\ue000", Order::Before},
        {L"App 1.2-\U0001F600", L"App 1.2-\ud7ff", Order::After},
        {L"", L".", Order::Equivalent},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(SortByVersion, OrdersAscendingWithTheNewestLast) {
    std::vector<std::wstring> names = {L"App 1.10", L"old",      L"App 2.0-beta", L"App 1.9",
                                       L"backup",   L"App 10.0", L"App 2.0",      L"App 1.2.3",
                                       L"Release",  L"release",  L"App 0.5"};
    linkops::SortByVersion(names);
    const std::vector<std::wstring> expected = {
        L"Release", L"backup",   L"old",     L"release",      L"App 0.5", L"App 1.2.3",
        L"App 1.9", L"App 1.10", L"App 2.0", L"App 2.0-beta", L"App 10.0"};
    EXPECT_EQ(names, expected);
}

TEST(SortByVersion, KeepsEveryNameOfEquivalentKeys) {
    std::vector<std::wstring> names = {L"App 1.2", L"Tool 1.2", L"1.2.0", L"1.02", L"0.9"};
    linkops::SortByVersion(names);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names.front(), L"0.9");
    std::vector<std::wstring> rest(names.begin() + 1, names.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::wstring>{L"1.02", L"1.2.0", L"App 1.2", L"Tool 1.2"}));
}

TEST(SortByVersion, AgreesWithSortingByKeysBuiltInEachComparison) {
    std::vector<std::wstring> names;
    for (int major = 0; major < 12; ++major) {
        for (const wchar_t* suffix : {L"", L"-beta", L"-Beta", L".1", L".10", L".9-rc"})
            names.push_back(L"App " + std::to_wstring((major * 7) % 12) + suffix);
    }
    names.push_back(L"");
    names.push_back(L"zzz");
    std::vector<std::wstring> sorted = names;
    linkops::SortByVersion(sorted);
    // Every neighbouring pair is in order; no name is lost or doubled.
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_FALSE(VersionLess(VersionKey(sorted[i]), VersionKey(sorted[i - 1])))
            << sorted[i - 1] << " then " << sorted[i];
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> resorted = sorted;
    std::sort(resorted.begin(), resorted.end());
    EXPECT_EQ(resorted, names);
}

TEST(SortByVersion, EmptyAndSingleLists) {
    std::vector<std::wstring> none;
    linkops::SortByVersion(none);
    EXPECT_TRUE(none.empty());
    std::vector<std::wstring> one = {L"App 1.0"};
    linkops::SortByVersion(one);
    EXPECT_EQ(one, std::vector<std::wstring>{L"App 1.0"});
}

}  // namespace
