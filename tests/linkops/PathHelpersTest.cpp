#include <gtest/gtest.h>

#include <string>

#include "linkops/PathHelpers.h"

namespace {

struct PathCase {
    const wchar_t* path;
    const wchar_t* expected;
};

using PathFunction = std::wstring (*)(const std::wstring&);

template <size_t N>
void ExpectEach(PathFunction function, const PathCase (&cases)[N]) {
    for (const auto& c : cases)
        EXPECT_EQ(function(c.path), c.expected) << c.path;
}

TEST(PathHelpers, StripTrailingSeparatorRemovesOneSeparatorOfEitherKind) {
    const PathCase cases[] = {
        {L"", L""},
        {L"\\", L""},
        {L"/", L""},
        {L"C:\\a\\", L"C:\\a"},
        {L"C:\\a/", L"C:\\a"},
        {L"C:\\a\\\\", L"C:\\a\\"},
        {L"C:\\a", L"C:\\a"},
        {L"C:\\a\\b c", L"C:\\a\\b c"},
    };
    ExpectEach(linkops::StripTrailingSeparator, cases);
}

TEST(PathHelpers, ParentPathCutsAtTheLastBackslashOnly) {
    const PathCase cases[] = {
        {L"", L""},          {L"C:", L"C:"},          {L"C:\\", L"C:"},
        {L"C:\\a", L"C:"},   {L"C:\\a\\b", L"C:\\a"}, {L"C:\\a\\b\\", L"C:\\a\\b"},
        {L"\\a", L""},       {L"name", L"name"},      {L"C:/a/b", L"C:/a/b"},
        {L"C:\\a/b", L"C:"},
    };
    ExpectEach(linkops::ParentPath, cases);
}

TEST(PathHelpers, LastPathComponentTakesTheTextAfterTheLastBackslash) {
    const PathCase cases[] = {
        {L"", L""},
        {L"current", L"current"},
        {L"C:\\Links\\current", L"current"},
        {L"C:\\Links\\current\\", L""},
        {L"C:\\Links/current", L"Links/current"},
        {L"\\x", L"x"},
    };
    ExpectEach(linkops::LastPathComponent, cases);
}

TEST(PathHelpers, IsAbsolutePathAcceptsOnlyPathsWithoutACurrentDirectory) {
    const struct {
        const wchar_t* path;
        bool absolute;
    } cases[] = {
        {L"C:\\", true},
        {L"c:\\Links\\current", true},
        {L"C:/Links", true},
        {L"\\\\server\\share", true},
        {L"\\\\server\\share\\dir\\link", true},
        {L"//server/share/link", true},
        {L"\\\\?\\C:\\Links", true},
        {L"\\\\?\\UNC\\server\\share", true},
        {L"\\\\.\\C:\\Links", true},
        {L"", false},
        {L"current", false},
        {L"Links\\current", false},
        {L"C:", false},
        {L"C:current", false},
        {L"\\Links\\current", false},
        {L"\\\\", false},
        {L"\\\\server", false},
        {L"\\\\server\\", false},
        {L"\\\\\\share", false},
        {L"1:\\x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkops::IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(PathHelpers, VolumeRootsAndTheirPaths) {
    const struct {
        const wchar_t* path;
        const wchar_t* root;
        bool isRoot;
    } cases[] = {
        {L"C:", L"C:", true},
        {L"c:\\", L"c:", true},
        {L"C:\\Links", L"C:", false},
        {L"\\\\server\\share", L"\\\\server\\share", true},
        {L"\\\\server\\share\\", L"\\\\server\\share", true},
        {L"\\\\server\\share\\Links", L"\\\\server\\share", false},
        {L"\\\\?\\C:\\Links", L"\\\\?\\C:", false},
        {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share", true},
        {L"\\\\server", L"", false},
        {L"Links", L"", false},
        {L"\\Links", L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linkops::VolumeRoot(c.path), c.root) << c.path;
        EXPECT_EQ(linkops::IsVolumeRoot(c.path), c.isRoot) << c.path;
    }
}

TEST(PathHelpers, ResolveFromLinkReadsARelativeTargetFromTheLinksDirectory) {
    const struct {
        const wchar_t* link;
        const wchar_t* target;
        const wchar_t* reached;
    } cases[] = {
        {L"C:\\Links\\current", L"C:\\Apps\\App 1.2", L"C:\\Apps\\App 1.2"},
        {L"C:\\Links\\current", L"..\\Apps\\App 1.2", L"C:\\Links\\..\\Apps\\App 1.2"},
        {L"C:\\Links\\current\\", L"App 1.2", L"C:\\Links\\App 1.2"},
        {L"C:\\Links\\current", L"\\Apps", L"C:\\Apps"},
        {L"\\\\srv\\share\\current", L"\\Apps", L"\\\\srv\\share\\Apps"},
        {L"\\\\srv\\share\\current", L"Apps", L"\\\\srv\\share\\Apps"},
        {L"C:\\Links\\current", L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkops::ResolveFromLink(c.link, c.target), c.reached)
            << c.link << L" " << c.target;
}

TEST(PathHelpers, SamePathComparesAsWindowsDoes) {
    EXPECT_TRUE(linkops::SamePath(L"C:\\ProgramData", L"c:\\programdata\\"));
    EXPECT_TRUE(linkops::SamePath(L"C:\\ProgramData\\", L"C:\\PROGRAMDATA"));
    EXPECT_FALSE(linkops::SamePath(L"C:\\ProgramData\\\\", L"C:\\ProgramData"));
    EXPECT_FALSE(linkops::SamePath(L"C:\\ProgramData\\Vendor", L"C:\\ProgramData"));
    // A long-path prefix names the same place.
    EXPECT_TRUE(linkops::SamePath(L"\\\\?\\C:\\ProgramData", L"C:\\ProgramData\\"));
    EXPECT_TRUE(linkops::SamePath(L"\\\\?\\UNC\\srv\\share\\x", L"\\\\srv\\share\\X"));
    EXPECT_FALSE(linkops::SamePath(L"\\\\?\\C:\\ProgramData", L"D:\\ProgramData"));
}

// Where the levels start, and the text that makes the system read a full
// path exactly as it is (never made full once more).
TEST(PathHelpers, RootLengthAndTheSystemsFormOfAFullPath) {
    const struct {
        const wchar_t* path;
        size_t rootLength;
        const wchar_t* system;
    } cases[] = {
        {L"C:\\Links\\dir \\app", 2, L"\\\\?\\C:\\Links\\dir \\app"},
        {L"C:\\", 2, L"\\\\?\\C:\\"},
        {L"\\\\srv\\share\\a.", 11, L"\\\\?\\UNC\\srv\\share\\a."},
        {L"\\\\?\\C:\\a", 6, L"\\\\?\\C:\\a"},
        {L"\\\\?\\UNC\\srv\\share\\a", 17, L"\\\\?\\UNC\\srv\\share\\a"},
        {L"\\\\.\\NUL", 7, L"\\\\.\\NUL"},
        {L"\\\\?\\Volume{1}\\a", 13, L"\\\\?\\Volume{1}\\a"},
        {L"relative", 0, L"relative"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linkops::RootLength(c.path), c.rootLength) << c.path;
        EXPECT_EQ(linkops::SystemPath(c.path), c.system) << c.path;
    }
}

}  // namespace
