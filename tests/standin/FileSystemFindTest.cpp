/*
 * Lists directories through the find calls on a temporary drive C: and checks the names, order,
 * attributes, sizes, tags and error codes that come back. Each test lays out entries on the drive
 * first. Whole listings are then compared through List, which returns the entries and hands back
 * the code that ended them, while tests about tags, sizes or open handles call FindFirstFileW
 * themselves. The order of a listing counts, as the expected entries are compared as a vector.
 */
#include <utility>
#include <vector>

#include "FileSystemTestDrive.h"
#include "platform/posix/FaultInjection.h"

namespace {

using Find = TestDrive;
using Listing = std::vector<std::pair<std::wstring, DWORD>>;

constexpr DWORD kDir = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kLink = FILE_ATTRIBUTE_REPARSE_POINT;

// Every entry the pattern lists, and the code that ended the listing.
Listing List(const wchar_t* pattern, DWORD& endCode) {
    Listing entries;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) {
        // A search that never opened gives an empty listing, and endCode carries the reason, so
        // callers can tell it from a listing that stopped early.
        endCode = GetLastError();
        return entries;
    }
    // FindFirstFileW has already filled data with the first entry, so it is stored before the
    // first FindNextFileW; a plain while loop would lose it.
    do
        entries.emplace_back(data.cFileName, data.dwFileAttributes);
    while (FindNextFileW(find, &data));
    // Read before FindClose, which could change the last error. ERROR_NO_MORE_FILES means a
    // complete listing; any other code means it broke off.
    endCode = GetLastError();
    EXPECT_TRUE(FindClose(find));
    return entries;
}

TEST_F(Find, ListsDotsFirstThenEveryEntryWithItsOwnAttributes) {
    MakeDirectory("Apps");
    MakeDirectory("Apps/App 1.3");
    MakeDirectory("Apps/app 1.10");
    MakeDirectory("Apps/gone");
    MakeFile("Apps/readme.txt", "12345");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Apps\\App 9.9", L"C:\\Apps\\App 1.3", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Apps\\Dangling", L"C:\\Apps\\gone", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Apps\\file link", L"C:\\Apps\\readme.txt", 0));
    // The target goes only after its link was made. "Dangling" must still list as a directory
    // link, so that bit cannot come from looking at the target.
    ASSERT_EQ(rmdir(Posix("Apps/gone").c_str()), 0);

    DWORD end = 0;
    // Upper-cased, "APP 1.10" sorts before "APP 1.3" because '1' is below '3' at the first
    // difference; numbers inside names are not compared by value.
    const Listing expected = {
        {L".", kDir},
        {L"..", kDir},
        {L"app 1.10", kDir},  // names compare upper-cased, as NTFS keeps them
        {L"App 1.3", kDir},
        {L"App 9.9", kDir | kLink},
        {L"Dangling", kDir | kLink},
        {L"file link", kFile | kLink},
        {L"readme.txt", kFile},
    };
    EXPECT_EQ(List(L"C:\\Apps\\*", end), expected);
    EXPECT_EQ(end, ERROR_NO_MORE_FILES);
    // "*.*" also has to match names without a dot, such as "Dangling", and forward slashes work as
    // separators.
    EXPECT_EQ(List(L"C:/Apps/*.*", end), expected);
}

TEST_F(Find, ReportsSizesAndTheLinkTag) {
    MakeFile("readme.txt", "12345");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\link", L"C:\\readme.txt", 0));
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(L"C:\\readme.txt", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwReserved0, 0u);
    // A FILETIME counts 100-nanosecond steps from 1601, so the high half of a present-day time is
    // never zero.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(find);
    find = FindFirstFileW(L"C:\\link", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // The link reports its own size, 0, and not the 5 bytes of the file it points to.
    EXPECT_EQ(data.nFileSizeLow, 0u);
    EXPECT_EQ(data.dwReserved0, 0xA000000Cu);  // IO_REPARSE_TAG_SYMLINK
    FindClose(find);
}

// Reparse points that are not links keep their kind; the tag tells them
// apart, and goes with its entry.
TEST_F(Find, PlantedReparseTagsShowInAttributesAndListings) {
    MakeFile("placeholder.txt");
    MakeDirectory("cloud");
    MakeDirectory("target");
    // Made as a directory link and retagged in the loop below, so the planted tag must win over
    // the symbolic link tag.
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\junction", L"C:\\target", 1));
    const struct {
        const char* posix;
        const wchar_t* windows;
        DWORD tag;
        DWORD attributes;
    } cases[] = {
        {"placeholder.txt", L"C:\\placeholder.txt", 0x9000001Au, kFile | kLink},
        {"cloud", L"C:\\cloud", 0x80000013u, kDir | kLink},
        {"junction", L"C:\\junction", IO_REPARSE_TAG_MOUNT_POINT, kDir | kLink},
    };
    for (const auto& c : cases) {
        standin::SetReparseTag(Posix(c.posix), c.tag);
        EXPECT_EQ(GetFileAttributesW(c.windows), c.attributes) << c.posix;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(c.windows, &data);
        ASSERT_NE(find, INVALID_HANDLE_VALUE) << c.posix;
        EXPECT_EQ(data.dwReserved0, c.tag) << c.posix;
        EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.posix;
        FindClose(find);
    }
    // The tag has to follow the file to its new name, then vanish with the deletes. The entries
    // made again under the same names must show plain attributes, which a tag left behind would
    // spoil.
    ASSERT_TRUE(MoveFileExW(L"C:\\placeholder.txt", L"C:\\moved.txt", 0));
    EXPECT_EQ(GetFileAttributesW(L"C:\\moved.txt"), kFile | kLink);
    ASSERT_TRUE(DeleteFileW(L"C:\\moved.txt"));
    ASSERT_TRUE(RemoveDirectoryW(L"C:\\cloud"));
    MakeFile("moved.txt");
    MakeDirectory("cloud");
    EXPECT_EQ(GetFileAttributesW(L"C:\\moved.txt"), kFile);
    EXPECT_EQ(GetFileAttributesW(L"C:\\cloud"), kDir);
}

TEST_F(Find, TheDriveRootHasNoDotEntries) {
    MakeDirectory("Apps");
    DWORD end = 0;
    // Comparing the whole listing also proves that "." and ".." are absent. "C:*", without a
    // separator, lists the root as well.
    EXPECT_EQ(List(L"C:\\*", end), (Listing{{L"Apps", kDir}}));
    EXPECT_EQ(List(L"C:*", end), (Listing{{L"Apps", kDir}}));
}

TEST_F(Find, PatternsMatchNamesWithoutRegardToCase) {
    MakeFile("a.txt");
    MakeFile("B.TXT");
    MakeFile("c.log");
    MakeFile("ab");
    DWORD end = 0;
    EXPECT_EQ(List(L"C:\\*.txt", end), (Listing{{L"a.txt", kFile}, {L"B.TXT", kFile}}));
    EXPECT_EQ(List(L"C:\\?.LOG", end), (Listing{{L"c.log", kFile}}));
    // "A.TXT" comes before "AB" because '.' sorts below 'B'.
    EXPECT_EQ(List(L"C:\\a*", end), (Listing{{L"a.txt", kFile}, {L"ab", kFile}}));
    // A pattern without wildcards finds the one entry and returns its name as stored, "ab", not as
    // asked.
    EXPECT_EQ(List(L"C:\\AB", end), (Listing{{L"ab", kFile}}));
}

TEST_F(Find, ListsThroughADirectoryLink) {
    MakeDirectory("target");
    MakeFile("target/inside");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\link", L"C:\\target", 1));
    DWORD end = 0;
    // The dot entries are plain directories here, without the link bit, although the path runs
    // through a link.
    EXPECT_EQ(List(L"C:\\link\\*", end),
              (Listing{{L".", kDir}, {L"..", kDir}, {L"inside", kFile}}));
}

TEST_F(Find, NothingToListFailsWithoutAHandle) {
    MakeDirectory("empty");
    MakeFile("file.txt");
    struct Case {
        const wchar_t* pattern;
        DWORD error;
    };
    // A missing folder gives ERROR_PATH_NOT_FOUND, a file used as a folder ERROR_DIRECTORY, and an
    // existing folder with no match ERROR_FILE_NOT_FOUND.
    const Case cases[] = {
        {L"C:\\missing\\*", ERROR_PATH_NOT_FOUND},
        {L"C:\\missing\\deeper\\*", ERROR_PATH_NOT_FOUND},
        {L"C:\\file.txt\\*", ERROR_DIRECTORY},
        {L"D:\\*", ERROR_PATH_NOT_FOUND},
        {L"C:\\empty\\x*", ERROR_FILE_NOT_FOUND},
        {L"C:\\empty\\", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAW data;
        // Cleared so that a code left by the previous case cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(FindFirstFileW(c.pattern, &data), INVALID_HANDLE_VALUE)
            << standin::ToPosixPath(c.pattern);
        EXPECT_EQ(GetLastError(), c.error) << standin::ToPosixPath(c.pattern);
    }
    EXPECT_EQ(standin::OpenFindHandleCount(), 0u);
}

TEST_F(Find, HandlesAreCountedUntilClosedAndCheckedWhenUsed) {
    MakeDirectory("dir");
    WIN32_FIND_DATAW data;
    HANDLE first = FindFirstFileW(L"C:\\dir\\*", &data);
    HANDLE second = FindFirstFileW(L"C:\\dir\\*", &data);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(standin::OpenFindHandleCount(), 2u);
    EXPECT_TRUE(FindClose(first));
    EXPECT_TRUE(FindClose(second));
    EXPECT_EQ(standin::OpenFindHandleCount(), 0u);

    // A closed handle must be refused by both calls, not read as a live listing.
    EXPECT_FALSE(FindNextFileW(first, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindClose(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(Find, AnInjectedFaultEndsTheListingWithItsCode) {
    MakeDirectory("dir");
    MakeDirectory("dir/a");
    MakeDirectory("dir/b");
    // FindFirstFileW yields "." and the first FindNextFileW "..", so failing the second leaves
    // exactly those two entries.
    standin::InjectFault("FindNextFileW", 2, ERROR_NOT_ENOUGH_MEMORY);
    DWORD end = 0;
    EXPECT_EQ(List(L"C:\\dir\\*", end), (Listing{{L".", kDir}, {L"..", kDir}}));
    EXPECT_EQ(end, ERROR_NOT_ENOUGH_MEMORY);

    // Calls are counted from the injection: the listing above already called FindFirstFileW, yet 1
    // means the next call.
    standin::InjectFault("FindFirstFileW", 1, ERROR_ACCESS_DENIED);
    EXPECT_EQ(List(L"C:\\dir\\*", end), Listing{});
    EXPECT_EQ(end, ERROR_ACCESS_DENIED);

    // A failed close still lets the listing go.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(L"C:\\dir\\*", &data);
    standin::InjectFault("FindClose", 1, ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindClose(find));
    EXPECT_EQ(standin::OpenFindHandleCount(), 0u);
}

}  // namespace
