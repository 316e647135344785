/*
 * Checks what GetFileAttributesW answers for files, directories, links and missing paths. Each
 * test builds a small tree on drive C: and then asks about it through Windows paths. Links come
 * from two sources: CreateSymbolicLinkW fixes the kind of a link by its flag, while MakePlainLink
 * makes a bare host link whose kind has to be worked out from its target. Failures are read as
 * INVALID_FILE_ATTRIBUTES together with the last error.
 */
#include "FileSystemTestDrive.h"
#include "platform/posix/FaultInjection.h"

namespace {

using Attributes = TestDrive;

constexpr DWORD kFileLink = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
constexpr DWORD kDirectoryLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

TEST_F(Attributes, DescribeThePathItselfNotTheLinkTarget) {
    MakeFile("file.txt");
    MakeDirectory("dir");
    MakeDirectory("gone");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\filelink", L"C:\\file.txt", 0));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dirlink", L"C:\\dir", SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dangling", L"C:\\gone", SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\danglingfile", L"C:\\nothing.txt", 0));
    // The directory goes only after its link is made, so the link dangles and its kind can no
    // longer be read from the target.
    ASSERT_EQ(rmdir(Posix("gone").c_str()), 0);

    struct Case {
        const wchar_t* path;
        DWORD attributes;
    };
    const Case cases[] = {
        {L"C:\\file.txt", FILE_ATTRIBUTE_ARCHIVE},
        {L"C:\\dir", FILE_ATTRIBUTE_DIRECTORY},
        {L"C:\\dir\\", FILE_ATTRIBUTE_DIRECTORY},
        {L"C:\\", FILE_ATTRIBUTE_DIRECTORY},
        {L"C:", FILE_ATTRIBUTE_DIRECTORY},
        {L"C:\\filelink", kFileLink},
        {L"C:\\dirlink", kDirectoryLink},
        {L"C:\\dirlink\\", kDirectoryLink},
        // A directory link keeps its kind after its target is gone.
        {L"C:\\dangling", kDirectoryLink},
        {L"C:\\dangling\\", kDirectoryLink},
        {L"C:\\danglingfile", kFileLink},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileAttributesW(c.path), c.attributes) << standin::ToPosixPath(c.path);
}

// Looking at the target at query time would give kDirectoryLink here; the flag of 0 given at
// creation has to win.
TEST_F(Attributes, AFileLinkStaysAFileLinkWhenItsTargetBecomesADirectory) {
    MakeFile("target");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\link", L"C:\\target", 0));
    ASSERT_EQ(unlink(Posix("target").c_str()), 0);
    MakeDirectory("target");
    EXPECT_EQ(GetFileAttributesW(L"C:\\link"), kFileLink);
}

// These links carry no kind from a creation flag, so the target decides, and a link that leads
// nowhere counts as a file link.
TEST_F(Attributes, PlainLinksAreClassifiedByTheirTarget) {
    MakeFile("file.txt");
    MakeDirectory("dir");
    MakePlainLink("tofile", Posix("file.txt"));
    MakePlainLink("todir", "dir");
    MakePlainLink("tonothing", "missing");
    EXPECT_EQ(GetFileAttributesW(L"C:\\tofile"), kFileLink);
    EXPECT_EQ(GetFileAttributesW(L"C:\\todir"), kDirectoryLink);
    EXPECT_EQ(GetFileAttributesW(L"C:\\tonothing"), kFileLink);
}

// Only a missing last name under an existing directory is "file not found", as in C:\dir\missing.
// If an earlier part is missing, is a file or is a dangling link, the answer is "path not found",
// as in C:\nodir\missing.
TEST_F(Attributes, MissingPathsTellFileFromPathNotFound) {
    MakeFile("file.txt");
    MakeDirectory("dir");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dangling", L"C:\\gone", SYMBOLIC_LINK_FLAG_DIRECTORY));
    MakePlainLink("loop", "loop2");
    MakePlainLink("loop2", "loop");
    // One name of 300 characters, beyond the 255 that common file systems allow.
    const std::wstring tooLong = L"C:\\" + std::wstring(300, L'n');
    struct Case {
        const wchar_t* path;
        DWORD error;
    };
    const Case cases[] = {
        {L"C:\\loop\\x", ERROR_CANT_RESOLVE_FILENAME},
        {tooLong.c_str(), ERROR_FILENAME_EXCED_RANGE},
        {L"C:\\missing", ERROR_FILE_NOT_FOUND},
        {L"C:\\dir\\missing", ERROR_FILE_NOT_FOUND},
        {L"C:\\nodir\\missing", ERROR_PATH_NOT_FOUND},
        {L"C:\\file.txt\\below", ERROR_PATH_NOT_FOUND},
        {L"C:\\dangling\\below", ERROR_PATH_NOT_FOUND},
        {L"C:\\file.txt\\", 123u},  // ERROR_INVALID_NAME: a file named as a directory
    };
    for (const Case& c : cases) {
        // Cleared so that the code checked below comes from this case's own call.
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesW(c.path), INVALID_FILE_ATTRIBUTES)
            << standin::ToPosixPath(c.path);
        EXPECT_EQ(GetLastError(), c.error) << standin::ToPosixPath(c.path);
    }
}

TEST_F(Attributes, AQueryLeavesTheLastErrorAsItWas) {
    MakeFile("file.txt");
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFileAttributesW(L"C:\\file.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Attributes, InjectedFaultLooksLikeAMissingPath) {
    MakeFile("file.txt");
    // Only the second call fails; the first and third find the same file as usual.
    standin::InjectFault("GetFileAttributesW", 2, ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFileAttributesW(L"C:\\file.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(L"C:\\file.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFileAttributesW(L"C:\\file.txt"), FILE_ATTRIBUTE_ARCHIVE);
}

}  // namespace
