// Nothing the stand-in does reaches outside the mapped directories: a link
// whose text leads off them (made by hand, by anyone) leads nowhere, ".."
// stops at a volume's root, and the links it makes hold texts that the host
// itself resolves inside the volume, also in a copy of the tree.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FileSystemTestDrive.h"
#include "platform/posix/WideText.h"
#include "tests/support/TempDirectory.h"

namespace fs = std::filesystem;

namespace {

using Confinement = TestDrive;

std::string Read(const std::string& posixPath) {
    std::ifstream file(posixPath);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> NamesIn(const std::string& posixDirectory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(posixDirectory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Confinement, ALinkLeadingOffTheDrivesLeadsNowhere) {
    testsupport::TempDirectory host;  // a folder of the host beside the drive
    std::ofstream(host.Path() + "/keep.txt") << "host";
    const std::string hostName = fs::path(host.Path()).filename().string();
    const char* const links[] = {"absolute", "climbing", "beside"};
    MakePlainLink("absolute", host.Path() + "/");
    MakePlainLink("climbing", "../../../../../../../../.." + host.Path());
    MakePlainLink("beside", "../" + hostName + "/");
    for (const char* link : links) {
        const std::wstring through = L"C:\\" + standin::FromUtf8(link);
        SCOPED_TRACE(link);
        EXPECT_EQ(GetFileAttributesW((through + L"\\keep.txt").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_FALSE(CreateDirectoryW((through + L"\\made").c_str(), nullptr));
        EXPECT_FALSE(DeleteFileW((through + L"\\keep.txt").c_str()));
        EXPECT_FALSE(CreateSymbolicLinkW((through + L"\\link").c_str(), L"C:\\", 1));
        WIN32_FIND_DATAW data;
        EXPECT_EQ(FindFirstFileW((through + L"\\*").c_str(), &data), INVALID_HANDLE_VALUE);
        // The link itself is there, a link to a place that is not.
        EXPECT_EQ(GetFileAttributesW(through.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT,
                  FILE_ATTRIBUTE_REPARSE_POINT);
    }
    EXPECT_EQ(NamesIn(host.Path()), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(Read(host.Path() + "/keep.txt"), "host");
}

// ".." in a link's text, or in a path, climbs no higher than the volume's
// root, as Windows reads it; the stored text says so to the host too.
TEST_F(Confinement, ARelativeTargetClimbsNoHigherThanTheRoot) {
    MakeDirectory("Links");
    MakeDirectory("x");
    MakeFile("x/inside.txt", "inside");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\up", L"..\\..\\..\\..\\x", 1));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/up")), "../x");
    EXPECT_EQ(Read(Posix("Links/up/inside.txt")), "inside");
    EXPECT_EQ(GetFileAttributesW(L"C:\\Links\\up\\inside.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(L"C:\\..\\..\\x\\inside.txt"), FILE_ATTRIBUTE_ARCHIVE);
}

// Every link the stand-in makes on its own volume holds a text relative to
// its directory: a copy of the tree resolves inside the copy.
TEST_F(Confinement, LinksResolveInACopyOfTheTree) {
    MakeDirectory("Apps/App 1.2");
    MakeFile("Apps/App 1.2/app.txt", "original");
    MakeDirectory("Links/deep");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\current", L"C:\\Apps\\App 1.2", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\deep\\app.txt", L"C:\\Apps\\App 1.2\\app.txt", 0));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\relative", L"..\\Apps\\App 1.2", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\rooted", L"\\Apps\\App 1.2\\app.txt", 0));

    testsupport::TempDirectory copy;
    fs::copy(Posix(""), copy.Path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::ofstream(copy.Path() + "/Apps/App 1.2/app.txt") << "copy";
    for (const char* through :
         {"Links/current/app.txt", "Links/deep/app.txt", "Links/relative/app.txt", "rooted"}) {
        EXPECT_EQ(Read(copy.Path() + "/" + through), "copy") << through;
        EXPECT_EQ(Read(Posix(through)), "original") << through;
    }
    // Windows reads them as they were made: absolute, or relative.
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/current")), Posix("Apps/App 1.2"));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/relative")), "../Apps/App 1.2");
}

// A link Windows holds as absolute leads where it led from wherever it is
// moved; a relative one is read from its new place, as on Windows.
TEST_F(Confinement, AMovedLinkKeepsItsKind) {
    MakeDirectory("Apps/App 1.2");
    MakeFile("Apps/App 1.2/app.txt", "app");
    MakeDirectory("Links/a/b");
    MakeDirectory("Links/Apps/App 1.2");
    MakeFile("Links/Apps/App 1.2/app.txt", "beside");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\absolute", L"C:\\Apps\\App 1.2", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\relative", L"..\\Apps\\App 1.2", 1));
    ASSERT_TRUE(MoveFileExW(L"C:\\Links\\absolute", L"C:\\Links\\a\\b\\absolute", 0));
    ASSERT_TRUE(MoveFileExW(L"C:\\Links\\relative", L"C:\\Links\\a\\relative", 0));
    EXPECT_EQ(Read(Posix("Links/a/b/absolute/app.txt")), "app");
    EXPECT_EQ(GetFileAttributesW(L"C:\\Links\\a\\b\\absolute\\app.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/a/b/absolute")), Posix("Apps/App 1.2"));
    EXPECT_EQ(Read(Posix("Links/a/relative/app.txt")), "beside");
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("Links/a/relative")), "../Apps/App 1.2");
}

}  // namespace
