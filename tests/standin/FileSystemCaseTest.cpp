// Names as Windows matches them: every look-up ignores case (by the file
// system's upper-case table, letters beyond ASCII too), and what is made
// keeps the case it was made with.
#include "FileSystemTestDrive.h"
#include "platform/posix/WideText.h"

namespace {

using NameCase = TestDrive;

// The folder is made from UTF-8 bytes and looked up as ÉTÉ and été, so matching has to fold
// letters beyond ASCII. The last two rows tell the link from what lies behind it: C:\CURRENT
// reports the link itself, while a name below it is matched inside the target.
TEST_F(NameCase, EveryLookUpFindsANameWrittenInAnotherCase) {
    MakeDirectory("Apps/App 1.2");
    MakeFile("Apps/App 1.2/Manual.pdf", "manual");
    MakeDirectory("\xC3\x89t\xC3\xA9");  // Été
    EXPECT_TRUE(CreateSymbolicLinkW(L"C:\\Current", L"C:\\Apps\\App 1.2", 1));
    const struct {
        const wchar_t* path;
        DWORD attributes;
    } cases[] = {
        {L"C:\\apps", FILE_ATTRIBUTE_DIRECTORY},
        {L"C:\\APPS\\app 1.2\\MANUAL.PDF", FILE_ATTRIBUTE_ARCHIVE},
        {L"C:\\\u00c9T\u00c9", FILE_ATTRIBUTE_DIRECTORY},
        {L"C:\\\u00e9t\u00e9\\", FILE_ATTRIBUTE_DIRECTORY},
        {L"C:\\CURRENT", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {L"C:\\current\\manual.pdf", FILE_ATTRIBUTE_ARCHIVE},  // through the link
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileAttributesW(c.path), c.attributes) << standin::ToUtf8(c.path);

    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(L"C:\\APPS\\APP 1.2\\manual.PDF", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data.cFileName), L"Manual.pdf");  // as the folder spells it
    FindClose(find);
    // The folder part goes through the link and the pattern is matched without regard to case, so
    // *.PDF finds Manual.pdf.
    find = FindFirstFileW(L"C:\\current\\*.PDF", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data.cFileName), L"Manual.pdf");
    FindClose(find);
}

// One name per spelling: what stands under another case is what is there.
TEST_F(NameCase, ANameTakenInAnotherCaseIsTaken) {
    MakeDirectory("Docs");
    MakeFile("Docs/Manual.pdf", "manual");
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CreateSymbolicLinkW(L"C:\\docs\\manual.pdf", L"C:\\Docs", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(L"C:\\DOCS", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Source and destination are the same entry once case is ignored, so the destination counts as
    // taken and the spelling stays as it was.
    EXPECT_FALSE(MoveFileExW(L"C:\\Docs\\Manual.pdf", L"C:\\docs\\MANUAL.PDF", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(Exists("Docs/Manual.pdf"));
    // Exists takes the host's exact spelling, so these two checks show that no second entry
    // appeared beside the first.
    EXPECT_FALSE(Exists("Docs/manual.pdf"));
    EXPECT_FALSE(Exists("docs"));
}

// Parts of a path that exist are found under their stored spelling; only a newly made last name is
// taken as the caller wrote it.
TEST_F(NameCase, ChangesReachTheEntryAndWhatIsMadeKeepsItsCase) {
    MakeDirectory("Old Name");
    MakeDirectory("Empty");
    MakeFile("Readme.TXT");
    EXPECT_TRUE(CreateDirectoryW(L"C:\\old name\\New Folder", nullptr));
    EXPECT_TRUE(Exists("Old Name/New Folder"));
    EXPECT_TRUE(MoveFileExW(L"C:\\OLD NAME\\new folder", L"C:\\old name\\Moved", 0));
    EXPECT_TRUE(Exists("Old Name/Moved"));
    EXPECT_TRUE(DeleteFileW(L"C:\\readme.txt"));
    EXPECT_FALSE(Exists("Readme.TXT"));
    EXPECT_TRUE(RemoveDirectoryW(L"C:\\EMPTY"));
    EXPECT_FALSE(Exists("Empty"));
    // Old Name and Moved get their stored case back, while "new", which does not exist, passes
    // through unchanged.
    EXPECT_EQ(standin::ToPosixPath(L"C:\\OLD NAME\\MOVED\\new"), Posix("Old Name/Moved/new"));
}

}  // namespace
