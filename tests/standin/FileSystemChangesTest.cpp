// CreateDirectoryW, RemoveDirectoryW, DeleteFileW and CreateSymbolicLinkW
// against a real tree: what they change, what they leave, and the codes.
#include "FileSystemTestDrive.h"
#include "platform/posix/FaultInjection.h"

namespace {

using Changes = TestDrive;

struct Refusal {
    const char* what;
    BOOL result;
    DWORD error;
};

// Reads the last error after the result, so it has to follow the refused call directly. The label
// r.what tells which row failed.
void ExpectRefusal(const Refusal& r) {
    EXPECT_FALSE(r.result) << r.what;
    EXPECT_EQ(GetLastError(), r.error) << r.what;
}

TEST_F(Changes, CreateDirectoryMakesOneLevel) {
    // An old code is planted first, because the creation must reset it to ERROR_SUCCESS.
    // GetFileAttributesW differs: it leaves the code alone when it succeeds.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(CreateDirectoryW(L"C:\\Apps", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(CreateDirectoryW(L"C:\\Apps\\App 1.2\\", nullptr));
    EXPECT_EQ(GetFileAttributesW(L"C:\\Apps\\App 1.2"), FILE_ATTRIBUTE_DIRECTORY);
}

// Whatever holds the name blocks it, even a link that leads nowhere, and gives
// ERROR_ALREADY_EXISTS. A parent that is missing or is a file gives ERROR_PATH_NOT_FOUND.
TEST_F(Changes, CreateDirectoryRefusals) {
    MakeFile("file.txt");
    MakeDirectory("dir");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dangling", L"C:\\gone", SYMBOLIC_LINK_FLAG_DIRECTORY));
    ExpectRefusal({"exists", CreateDirectoryW(L"C:\\dir", nullptr), ERROR_ALREADY_EXISTS});
    ExpectRefusal({"file there", CreateDirectoryW(L"C:\\file.txt", nullptr), ERROR_ALREADY_EXISTS});
    ExpectRefusal(
        {"dangling link there", CreateDirectoryW(L"C:\\dangling", nullptr), ERROR_ALREADY_EXISTS});
    ExpectRefusal({"parent missing", CreateDirectoryW(L"C:\\a\\b", nullptr), ERROR_PATH_NOT_FOUND});
    ExpectRefusal(
        {"parent is a file", CreateDirectoryW(L"C:\\file.txt\\b", nullptr), ERROR_PATH_NOT_FOUND});
}

// The target is deliberately not empty: following the link would either fail or destroy its
// content, and the last two checks would show the loss.
TEST_F(Changes, RemoveDirectoryRemovesADirectoryLinkAndNeverItsTarget) {
    MakeDirectory("target");
    MakeFile("target/a.txt");
    MakeDirectory("target/sub");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\link", L"C:\\target", SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\slashed", L"C:\\target", SYMBOLIC_LINK_FLAG_DIRECTORY));

    EXPECT_TRUE(RemoveDirectoryW(L"C:\\link"));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // A trailing slash makes a POSIX host follow a link to its target, so the separator must be
    // dropped before the link is removed.
    EXPECT_TRUE(RemoveDirectoryW(L"C:\\slashed\\"));
    EXPECT_FALSE(Exists("link"));
    EXPECT_FALSE(Exists("slashed"));
    EXPECT_TRUE(Exists("target/a.txt"));
    EXPECT_TRUE(Exists("target/sub"));
}

// The link's target never existed, so only the kind given at creation can mark it as a directory
// that this call may remove.
TEST_F(Changes, RemoveDirectoryRemovesADanglingDirectoryLinkAndEmptyDirectories) {
    MakeDirectory("empty");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dangling", L"C:\\gone", SYMBOLIC_LINK_FLAG_DIRECTORY));
    EXPECT_TRUE(RemoveDirectoryW(L"C:\\dangling"));
    EXPECT_TRUE(RemoveDirectoryW(L"C:\\empty"));
    EXPECT_FALSE(Exists("dangling"));
    EXPECT_FALSE(Exists("empty"));
}

// A file link is judged by its own kind and refused like a plain file with ERROR_DIRECTORY. A
// missing last name and a missing parent have different codes here too.
TEST_F(Changes, RemoveDirectoryRefusals) {
    MakeDirectory("full");
    MakeFile("full/a.txt");
    MakeFile("file.txt");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\filelink", L"C:\\file.txt", 0));
    ExpectRefusal({"not empty", RemoveDirectoryW(L"C:\\full"), ERROR_DIR_NOT_EMPTY});
    ExpectRefusal({"a file", RemoveDirectoryW(L"C:\\file.txt"), ERROR_DIRECTORY});
    ExpectRefusal({"a file link", RemoveDirectoryW(L"C:\\filelink"), ERROR_DIRECTORY});
    ExpectRefusal({"missing", RemoveDirectoryW(L"C:\\missing"), ERROR_FILE_NOT_FOUND});
    ExpectRefusal(
        {"parent missing", RemoveDirectoryW(L"C:\\nodir\\missing"), ERROR_PATH_NOT_FOUND});
    ExpectRefusal({"drive root", RemoveDirectoryW(L"C:\\"), ERROR_ACCESS_DENIED});
    EXPECT_TRUE(Exists("full/a.txt"));
    EXPECT_TRUE(Exists("file.txt"));
    EXPECT_TRUE(Exists("filelink"));
}

// The drive is empty in this test, so a host's refusal to remove a full directory would not
// protect it; the root needs a check of its own. The second path names the root only after ".."
// has cancelled "sub", which does not exist.
TEST_F(Changes, TheDriveRootIsNeverRemovedEvenWhenEmpty) {
    EXPECT_FALSE(RemoveDirectoryW(L"C:"));
    EXPECT_FALSE(RemoveDirectoryW(L"C:\\sub\\.."));
    // The empty name stands for the directory that C: is mapped to.
    EXPECT_TRUE(Exists(""));
}

TEST_F(Changes, DeleteFileRemovesFilesAndFileLinksOnly) {
    MakeFile("file.txt");
    MakeFile("target.txt");
    MakeDirectory("dir");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\filelink", L"C:\\target.txt", 0));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dirlink", L"C:\\dir", SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dangling", L"C:\\none.txt", 0));

    EXPECT_TRUE(DeleteFileW(L"C:\\file.txt"));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Removes the link and not what it leads to: target.txt is checked below. The dangling link on
    // the next line shows that no target is needed.
    EXPECT_TRUE(DeleteFileW(L"C:\\filelink"));
    EXPECT_TRUE(DeleteFileW(L"C:\\dangling"));
    EXPECT_FALSE(Exists("file.txt"));
    EXPECT_FALSE(Exists("filelink"));
    EXPECT_FALSE(Exists("dangling"));
    EXPECT_TRUE(Exists("target.txt"));

    // Directories and directory links are left for RemoveDirectoryW, and the code is
    // ERROR_ACCESS_DENIED rather than one for a missing file.
    ExpectRefusal({"a directory", DeleteFileW(L"C:\\dir"), ERROR_ACCESS_DENIED});
    ExpectRefusal({"a directory link", DeleteFileW(L"C:\\dirlink"), ERROR_ACCESS_DENIED});
    ExpectRefusal({"missing", DeleteFileW(L"C:\\file.txt"), ERROR_FILE_NOT_FOUND});
    ExpectRefusal({"parent missing", DeleteFileW(L"C:\\nodir\\x"), ERROR_PATH_NOT_FOUND});
    EXPECT_TRUE(Exists("dir"));
    EXPECT_TRUE(Exists("dirlink"));
}

// Covers the four forms a target can take: an absolute directory, an absolute file, a path
// relative to the link's folder, and a rooted path that starts with a backslash and takes the
// link's own drive.
TEST_F(Changes, SymbolicLinksResolveToTheirTargets) {
    MakeDirectory("Apps");
    MakeDirectory("Apps/App 1.2");
    MakeFile("Apps/App 1.2/tool.exe", "tool");
    MakeDirectory("Links");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\current", L"C:\\Apps\\App 1.2",
                                    SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\tool.exe", L"C:\\Apps\\App 1.2\\tool.exe", 0));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\relative", L"..\\Apps\\App 1.2",
                                    SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\rooted", L"\\Apps\\App 1.2\\tool.exe", 0));

    std::ifstream throughFileLink(Posix("Links/tool.exe"));
    std::string content;
    throughFileLink >> content;
    EXPECT_EQ(content, "tool");
    struct stat status;
    for (const char* path : {"Links/current/tool.exe", "Links/relative/tool.exe", "Links/rooted"})
        EXPECT_EQ(stat(Posix(path).c_str(), &status), 0) << path;

    // Absolute and rooted targets are reported as full POSIX paths. A relative one stays relative
    // with its separators turned, and a path that is not a link gives an empty string.
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/current")), Posix("Apps/App 1.2"));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/tool.exe")), Posix("Apps/App 1.2/tool.exe"));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/relative")), "../Apps/App 1.2");
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/rooted")), Posix("Apps/App 1.2/tool.exe"));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Apps")), "");
}

TEST_F(Changes, ALinkPathEndingInASeparatorMakesADirectoryLinkWithoutIt) {
    MakeDirectory("target");
    // Both paths end in a separator and neither keeps it: the link is named "link" and its target
    // reads back as "target".
    EXPECT_TRUE(CreateSymbolicLinkW(L"C:\\link\\", L"C:\\target\\", SYMBOLIC_LINK_FLAG_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(L"C:\\link"),
              FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("link")), Posix("target"));
}

// A target on a drive or share that is not mapped: the link is made, as on
// Windows, and leads nowhere, least of all to a root of the POSIX tree.
TEST_F(Changes, ALinkToAnUnmappedVolumeIsMadeAndLeadsNowhere) {
    // The third target is the share written with forward slashes. Stored unchanged, it would be an
    // absolute path on the host.
    for (const wchar_t* target :
         {L"D:\\Apps", L"\\\\server\\share\\Apps", L"//server/share/Apps"}) {
        ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\elsewhere", target, SYMBOLIC_LINK_FLAG_DIRECTORY))
            << target;
        EXPECT_EQ(GetFileAttributesW(L"C:\\elsewhere"),
                  FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // stored target begins with "./" and is therefore relative.
        EXPECT_NE(standin::SymbolicLinkTarget(Posix("elsewhere")).rfind("./", 0), std::string::npos)
            << target;
        struct stat status;
        EXPECT_NE(stat(Posix("elsewhere").c_str(), &status), 0) << target;
        // Frees the name for the next target in the loop.
        ASSERT_TRUE(RemoveDirectoryW(L"C:\\elsewhere"));
    }
}

// A mapped share takes links and holds their targets like a drive.
TEST_F(Changes, LinksOnAMappedShare) {
    MakeDirectory("shared");
    MakeDirectory("shared/Apps");
    ASSERT_TRUE(standin::MapShare(L"\\\\server\\share", Posix("shared")));
    // A flag of 1 is SYMBOLIC_LINK_FLAG_DIRECTORY, here and in the calls below.
    EXPECT_TRUE(CreateSymbolicLinkW(L"\\\\server\\share\\current", L"\\\\server\\share\\Apps", 1));
    // The share is mapped as "server" and has to be found as "SERVER" too.
    EXPECT_TRUE(CreateSymbolicLinkW(L"C:\\toShare", L"\\\\SERVER\\share\\Apps", 1));
    EXPECT_TRUE(CreateSymbolicLinkW(L"\\\\?\\UNC\\server\\share\\rooted", L"\\Apps", 1));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("shared/current")), Posix("shared/Apps"));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("toShare")), Posix("shared/Apps"));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("shared/rooted")), Posix("shared/Apps"));
    EXPECT_EQ(GetFileAttributesW(L"\\\\server\\share\\current"),
              FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_TRUE(RemoveDirectoryW(L"\\\\server\\share\\current"));
    // Cleared so that the code checked below can only come from the refused removal.
    SetLastError(0);
    EXPECT_FALSE(RemoveDirectoryW(L"\\\\server\\share\\"));  // a share's root never goes
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// A name that is taken is reported as such whichever kind of link was asked for, and the drive
// root counts as taken.
TEST_F(Changes, CreateSymbolicLinkRefusals) {
    MakeFile("file.txt");
    MakeDirectory("dir");
    ExpectRefusal(
        {"link exists", CreateSymbolicLinkW(L"C:\\dir", L"C:\\file.txt", 0), ERROR_ALREADY_EXISTS});
    ExpectRefusal(
        {"file exists", CreateSymbolicLinkW(L"C:\\file.txt", L"C:\\dir", 1), ERROR_ALREADY_EXISTS});
    ExpectRefusal(
        {"drive root", CreateSymbolicLinkW(L"C:\\", L"C:\\dir", 1), ERROR_ALREADY_EXISTS});
    ExpectRefusal({"parent missing", CreateSymbolicLinkW(L"C:\\no\\link", L"C:\\dir", 1),
                   ERROR_PATH_NOT_FOUND});
    ExpectRefusal({"parent is a file", CreateSymbolicLinkW(L"C:\\file.txt\\link", L"C:\\dir", 1),
                   ERROR_PATH_NOT_FOUND});
    ExpectRefusal(
        {"empty target", CreateSymbolicLinkW(L"C:\\link", L"", 0), ERROR_INVALID_PARAMETER});
    ExpectRefusal(
        {"unknown flag", CreateSymbolicLinkW(L"C:\\link", L"C:\\dir", 4), ERROR_INVALID_PARAMETER});
    // A server without a share names no complete volume, so no link is made. A full share path
    // that is merely unmapped is accepted, as the test above on unmapped volumes shows.
    ExpectRefusal({"no share name", CreateSymbolicLinkW(L"C:\\link", L"\\\\server", 1),
                   ERROR_PATH_NOT_FOUND});
    // A trailing separator says "directory" while the flag of 0 says "file", and the contradiction
    // is refused. With the directory flag the same link path is accepted.
    ExpectRefusal({"file link named as directory",
                   CreateSymbolicLinkW(L"C:\\link\\", L"C:\\file.txt", 0), 123u});
    // None of the refused calls that named C:\link may leave an entry behind.
    EXPECT_FALSE(Exists("link"));
}

// MoveFileExW renames a link itself, never its target, and replaces only a
// file or a file link, and only when asked.
TEST_F(Changes, MoveFileRenamesTheEntryItself) {
    MakeDirectory("Apps");
    MakeFile("Apps/readme.txt");
    MakeFile("other.txt");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\current", L"C:\\Apps", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\readme", L"C:\\Apps\\readme.txt", 0));
    // A leftover code, so that the check below proves that a successful move resets it.
    SetLastError(5);
    EXPECT_TRUE(MoveFileExW(L"C:\\current", L"C:\\previous", 0));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("previous")), Posix("Apps"));
    EXPECT_FALSE(Exists("current"));
    EXPECT_TRUE(Exists("Apps/readme.txt"));

    ExpectRefusal({"destination exists", MoveFileExW(L"C:\\readme", L"C:\\other.txt", 0),
                   ERROR_ALREADY_EXISTS});
    ExpectRefusal(
        {"source missing", MoveFileExW(L"C:\\nothing", L"C:\\x", 0), ERROR_FILE_NOT_FOUND});
    // MOVEFILE_REPLACE_EXISTING does not extend to directories, so C:\Apps stays and the link
    // keeps its old name.
    ExpectRefusal({"a directory is never replaced",
                   MoveFileExW(L"C:\\readme", L"C:\\Apps", MOVEFILE_REPLACE_EXISTING),
                   ERROR_ACCESS_DENIED});
    // D: is not mapped, so the destination is reported as a path that does not exist.
    ExpectRefusal(
        {"another volume", MoveFileExW(L"C:\\readme", L"D:\\readme", 0), ERROR_PATH_NOT_FOUND});
    ExpectRefusal({"drive root", MoveFileExW(L"C:\\", L"C:\\x", 0), ERROR_ACCESS_DENIED});
    // The link takes the place of a plain file and stays a link: other.txt now leads to
    // Apps/readme.txt.
    EXPECT_TRUE(MoveFileExW(L"C:\\readme", L"C:\\other.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("other.txt")), Posix("Apps/readme.txt"));
}

// The value has 14 characters. When it fits, the return value is that length without the
// terminator. When it does not, the return value is the size needed with the terminator, 15, so a
// buffer of 14 is one short. The variable is set in mixed case and first read in capitals, because
// names ignore case.
TEST(EnvironmentVariables, ReadAsWindowsReadsThem) {
    ASSERT_EQ(setenv("TessalineTestFolder", "C:\\ProgramData", 1), 0);
    wchar_t buffer[32];
    EXPECT_EQ(GetEnvironmentVariableW(L"TESSALINETESTFOLDER", buffer, 32), 14u);
    EXPECT_EQ(std::wstring(buffer), L"C:\\ProgramData");
    EXPECT_EQ(GetEnvironmentVariableW(L"TessalineTestFolder", buffer, 14), 15u);  // too small
    EXPECT_EQ(GetEnvironmentVariableW(L"TessalineTestFolder", nullptr, 0), 15u);
    unsetenv("TessalineTestFolder");
    // A return value of 0 alone does not say why, so the code is cleared and then checked.
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableW(L"TessalineTestFolder", buffer, 32), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

// The privilege is a switch that outlasts the call, so it is turned back on here. The same link
// then succeeds, which shows that nothing else stood in its way.
TEST_F(Changes, WithoutThePrivilegeNoLinkIsMade) {
    MakeDirectory("dir");
    standin::SetSymbolicLinkPrivilege(false);
    ExpectRefusal({"no privilege", CreateSymbolicLinkW(L"C:\\link", L"C:\\dir", 1),
                   ERROR_PRIVILEGE_NOT_HELD});
    EXPECT_FALSE(Exists("link"));
    standin::SetSymbolicLinkPrivilege(true);
    EXPECT_TRUE(CreateSymbolicLinkW(L"C:\\link", L"C:\\dir", 1));
}

TEST_F(Changes, InjectedFaultsChangeNothing) {
    MakeDirectory("dir");
    MakeFile("file.txt");
    struct Case {
        const char* function;
        // Holding the call as a function lets the loop plant the fault before anything runs. The
        // lambdas must return BOOL to convert to this type, hence the cast where
        // CreateSymbolicLinkW returns a narrower one.
        BOOL (*call)();
    };
    const Case cases[] = {
        {"CreateDirectoryW", [] { return CreateDirectoryW(L"C:\\new", nullptr); }},
        {"RemoveDirectoryW", [] { return RemoveDirectoryW(L"C:\\dir"); }},
        {"DeleteFileW", [] { return DeleteFileW(L"C:\\file.txt"); }},
        {"CreateSymbolicLinkW",
         [] { return static_cast<BOOL>(CreateSymbolicLinkW(L"C:\\link", L"C:\\dir", 1)); }},
    };
    for (const Case& c : cases) {
        // ERROR_SHARING_VIOLATION appears nowhere else in these tests, so seeing it means that the
        // planted fault fired and not an ordinary refusal.
        standin::InjectFault(c.function, 1, ERROR_SHARING_VIOLATION);
        ExpectRefusal({c.function, c.call(), ERROR_SHARING_VIOLATION});
        EXPECT_EQ(standin::LastInjectedFunction(), c.function);
    }
    // Each call would have succeeded without its fault. Nothing new was made and nothing old was
    // removed, so a fault has to strike before the tree is touched.
    EXPECT_FALSE(Exists("new"));
    EXPECT_FALSE(Exists("link"));
    EXPECT_TRUE(Exists("dir"));
    EXPECT_TRUE(Exists("file.txt"));

    // This fault goes by the count of platform calls and names neither function nor code, so the
    // function that meets it fails with its own usual code. For CreateSymbolicLinkW that is
    // ERROR_PRIVILEGE_NOT_HELD.
    standin::InjectFaultAtCall(1);
    ExpectRefusal(
        {"usual code", CreateSymbolicLinkW(L"C:\\link", L"C:\\dir", 1), ERROR_PRIVILEGE_NOT_HELD});
}

}  // namespace
