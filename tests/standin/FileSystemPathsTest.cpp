/*
 * Turns Windows paths into POSIX ones through the drive and share mappings, and checks what the
 * file calls report when a path has no mapping. The fixture maps C: to a temporary directory, and
 * tests add a share or another drive where they need one. Path text is checked directly through
 * ToPosixPath, which answers an empty string for a path off the map, while the other tests go
 * through calls such as GetFileAttributesW.
 */
#include "FileSystemTestDrive.h"

namespace {

using Paths = TestDrive;

TEST_F(Paths, MapsWindowsPathsUnderTheirDriveOrShare) {
    const std::string root = Posix("");
    // Drops the closing slash, because a drive root resolves without one and each expected path
    // adds its own.
    const std::string base = root.substr(0, root.size() - 1);
    MakeDirectory("shared");
    ASSERT_TRUE(standin::MapShare(L"\\\\Server\\Share", Posix("shared")));
    const std::string share = Posix("shared");
    struct Case {
        const wchar_t* windows;
        std::string posix;
    };
    // Empty names and "." vanish, and ".." takes back one name but stops at the root. In
    // "\\server\share\a\..\..\..\b" the first ".." removes "a", the other two do nothing, and "b"
    // lands directly in the share.
    const Case cases[] = {
        {L"C:", base},
        {L"C:\\", base},
        {L"c:/", base},
        {L"C:\\Apps\\App 1.2", base + "/Apps/App 1.2"},
        {L"c:/Apps/App 1.2/", base + "/Apps/App 1.2"},
        {L"C:\\Apps\\\\x\\.\\y", base + "/Apps/x/y"},
        {L"C:\\a\\..\\b", base + "/b"},
        {L"C:\\..\\..\\etc", base + "/etc"},  // never above the root
        {L"\\\\?\\C:\\Apps", base + "/Apps"},
        {L"C:\\\u00e9t\u00e9\\\U0001F600", base + "/\xC3\xA9t\xC3\xA9/\xF0\x9F\x98\x80"},
        {L"D:\\Apps", ""},  // not mapped
        {L"C:Apps", ""},    // relative to the drive's current directory
        {L"Apps\\x", ""},   // relative
        {L"\\Apps", ""},    // no drive
        {L"\\\\server\\share", share},
        {L"\\\\SERVER\\SHARE\\", share},
        {L"//server/share/Apps/x", share + "/Apps/x"},
        {L"\\\\server\\share\\a\\..\\..\\..\\b", share + "/b"},  // never above the share
        {L"\\\\?\\UNC\\server\\share\\Apps", share + "/Apps"},
        {L"\\\\other\\share\\Apps", ""},  // not mapped
        {L"\\\\server\\Apps", ""},
        {L"\\\\server", ""},
        {L"\\\\server\\", ""},
        {L"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(standin::ToPosixPath(c.windows), c.posix) << standin::ToPosixPath(c.windows);
}

TEST_F(Paths, PathsOffTheMapFailWithPathNotFound) {
    for (const wchar_t* path : {L"D:\\x", L"relative", L"\\rooted", L"C:relative"}) {
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
        EXPECT_FALSE(CreateDirectoryW(path, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
        EXPECT_FALSE(RemoveDirectoryW(path));
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
        EXPECT_FALSE(DeleteFileW(path));
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
        // The target is a valid path, so the failure has to come from the link's own name.
        EXPECT_FALSE(CreateSymbolicLinkW(path, L"C:\\", SYMBOLIC_LINK_FLAG_DIRECTORY));
        EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    }
}

TEST_F(Paths, DriveLettersIgnoreCaseAndUnmappingForgetsThem) {
    MakeDirectory("Apps");
    EXPECT_EQ(GetFileAttributesW(L"c:\\Apps"), FILE_ATTRIBUTE_DIRECTORY);
    // The directory is still on disk; only the way to it through C: is gone.
    standin::UnmapAllDrives();
    EXPECT_EQ(GetFileAttributesW(L"C:\\Apps"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Paths, OnlyAShareNameMapsAsAShare) {
    for (const wchar_t* notAShare : {L"C:\\", L"\\\\server", L"\\\\server\\share\\dir", L"share"})
        EXPECT_FALSE(standin::MapShare(notAShare, Posix(""))) << notAShare;
}

TEST_F(Paths, ADriveMappedThroughALinkHasADirectoryAsItsRoot) {
    MakeDirectory("real");
    MakePlainLink("alias", "real");
    standin::MapDrive(L'E', Posix("alias"));
    // As a drive root the link is followed and shows no link bit, while the same link seen as an
    // entry of C: does.
    EXPECT_EQ(GetFileAttributesW(L"E:\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(L"C:\\alias"),
              FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace
