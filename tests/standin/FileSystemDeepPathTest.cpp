// Path resolution on paths of many levels and on a drive mapped to "/": the
// names are read once, so the text of every level must land where it did
// when the path was built name by name.
#include "FileSystemTestDrive.h"
#include "platform/posix/FileSystemPaths.h"
#include "platform/posix/WideText.h"

namespace {

using DeepPaths = TestDrive;

// The longest path Windows takes.
constexpr size_t LongestWindowsPath = 32767;

TEST_F(DeepPaths, ADriveMappedToTheRootJoinsNamesWithOneSlash) {
    // Names that no host has at its root: nothing below them is read.
    standin::MapDrive(L'R', "/");
    struct Case {
        const wchar_t* windows;
        const char* posix;
        bool driveRoot;
        bool trailingSeparator;
    };
    const Case cases[] = {
        {L"R:", "/", true, false},
        {L"R:\\", "/", true, false},
        {L"R:\\tessaline-none\\..", "/", true, false},
        {L"R:\\tessaline-none\\..\\", "/", true, false},
        {L"R:\\tessaline-none", "/tessaline-none", false, false},
        {L"R:\\\\tessaline-none//b\\", "/tessaline-none/b", false, true},
        {L"R:\\..\\tessaline-none\\.\\b\\..\\c", "/tessaline-none/c", false, false},
    };
    for (const Case& c : cases) {
        standin::FoundPath found;
        standin::FindPath(c.windows, found);
        EXPECT_EQ(found.Posix(), c.posix) << standin::ToUtf8(c.windows);
        EXPECT_EQ(found.driveRoot, c.driveRoot) << standin::ToUtf8(c.windows);
        EXPECT_EQ(found.trailingSeparator, c.trailingSeparator) << standin::ToUtf8(c.windows);
    }
}

TEST_F(DeepPaths, TheLongestWindowsPathResolvesNameByName) {
    const std::string base = Posix("");
    std::wstring windows = L"C:";
    std::string expected = base.substr(0, base.size() - 1);
    int levels = 0;
    // Every other level is taken back by "..", and a name beyond the BMP
    // shows each level is converted where it stands.
    for (; windows.size() + 9 < LongestWindowsPath; ++levels) {
        windows += (levels % 2) ? L"\\x\\..\\\U0001F600" : L"\\d";
        expected += (levels % 2) ? "/\xF0\x9F\x98\x80" : "/d";
    }
    ASSERT_GT(levels, 6000);
    EXPECT_EQ(standin::ToPosixPath(windows + L"\\"), expected);
    standin::FoundPath found;
    standin::FindPath(windows + L"\\", found);
    EXPECT_TRUE(found.trailingSeparator);
    EXPECT_FALSE(found.driveRoot);

    // A path one character longer than Windows takes names nothing.
    const std::wstring tooLong = L"C:\\" + std::wstring(LongestWindowsPath - 2, L'x');
    EXPECT_EQ(standin::FindPath(tooLong, found), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(standin::ToPosixPath(tooLong), "");

    // As many ".." as levels climb back to the drive's root and no further.
    std::wstring back = L"C:";
    for (int level = 0; level < 5000; ++level)
        back += L"\\d";
    for (int level = 0; level < 5001; ++level)
        back += L"\\..";
    ASSERT_LE(back.size(), LongestWindowsPath);
    standin::FindPath(back, found);
    EXPECT_EQ(found.Posix(), base.substr(0, base.size() - 1));
    EXPECT_TRUE(found.driveRoot);
    EXPECT_FALSE(found.trailingSeparator);
}

}  // namespace
