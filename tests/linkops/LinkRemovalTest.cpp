/*
 * Checks that linkops::RemoveLink takes away a link and then the parent directories this leaves
 * empty, and that it stops where it must. Each test builds a small tree, calls the operation, and
 * compares the result, the log and what remains on the drive. Because TakeLog empties the
 * session's log, a test that loops over cases compares just the lines of the current round. Tests
 * of refusals also check that the link or the real entry is still in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkFixture.h"
#include "linkops/LinkRemoval.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/WideText.h"

namespace {

using linkopstest::accessDeniedText;
using linkopstest::successText;
using Lines = std::vector<std::wstring>;

using LinkRemoval = linkopstest::LinkFixture;

TEST_F(LinkRemoval, RemovesFileAndDirectoryLinksWithOrWithoutTheirTargets) {
    struct Case {
        const wchar_t* link;
        const wchar_t* target;
        bool directory;
        bool targetPresent;
    };
    // The link's own kind picks the call that is logged, not its target. C:\Links\lost points to
    // App 0.9, which is never created, and still has to log RemoveDirectory because it was made as
    // a directory link.
    const Case cases[] = {
        {L"C:\\Links\\file.txt", L"C:\\Data\\file.txt", false, true},
        {L"C:\\Links\\gone.txt", L"C:\\Data\\gone.txt", false, false},
        {L"C:\\Links\\app", L"C:\\Apps\\App 1.0", true, true},
        {L"C:\\Links\\lost", L"C:\\Apps\\App 0.9", true, false},
    };
    // This file keeps C:\Links from becoming empty, so the climb removes nothing and each case
    // logs exactly two lines.
    MakeFile(L"C:\\Links\\keep.txt");
    MakeFile(L"C:\\Data\\file.txt", "file");
    MakeDirectory(L"C:\\Apps\\App 1.0");
    for (const Case& c : cases) {
        MakeLink(c.link, c.target, c.directory);
        EXPECT_TRUE(linkops::RemoveLink(c.link, Session()));
        EXPECT_EQ(
            TakeLog(),
            Lines({std::wstring(L"Removing link: ") + c.link,
                   (c.directory ? L"RemoveDirectory return code: " : L"DeleteFile return code: ") +
                       successText}));
        EXPECT_FALSE(Exists(c.link));
        // Present targets must survive and absent ones must not appear, so the removal has to act
        // on the link and not on what it points to.
        EXPECT_EQ(Exists(c.target), c.targetPresent);
    }
    EXPECT_EQ(FileContent(L"C:\\Data\\file.txt"), "file");
    EXPECT_TRUE(IsRealDirectory(L"C:\\Apps\\App 1.0"));
    EXPECT_EQ(Names(L"C:\\Links"), std::vector<std::string>{"keep.txt"});
}

// The target holds a file and a subdirectory with a file of its own, so a removal that followed
// the link, or worked recursively, would show up in one of the three checks at the end.
TEST_F(LinkRemoval, DirectoryLinkGoesWhileEveryFileOfItsTargetStays) {
    MakeFile(L"C:\\Apps\\App 1.0\\app.exe", "exe");
    MakeFile(L"C:\\Apps\\App 1.0\\lib\\core.dll", "dll");
    MakeFile(L"C:\\Links\\keep.txt");
    MakeLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.0", true);
    EXPECT_TRUE(linkops::RemoveLink(L"C:\\Links\\app", Session()));
    EXPECT_FALSE(Exists(L"C:\\Links\\app"));
    EXPECT_EQ(Names(L"C:\\Apps\\App 1.0"), (std::vector<std::string>{"app.exe", "lib"}));
    EXPECT_EQ(FileContent(L"C:\\Apps\\App 1.0\\app.exe"), "exe");
    EXPECT_EQ(FileContent(L"C:\\Apps\\App 1.0\\lib\\core.dll"), "dll");
}

TEST_F(LinkRemoval, RemovesTheDirectoriesLeftEmptyInnermostFirst) {
    // This file ends the climb. Inner is empty once the link is gone, Middle is empty once Inner
    // is gone, but Outer still holds other.txt and stays.
    MakeFile(L"C:\\Outer\\other.txt");
    MakeFile(L"C:\\Data\\file.txt");
    MakeDirectory(L"C:\\Outer\\Middle\\Inner");
    MakeLink(L"C:\\Outer\\Middle\\Inner\\file.txt", L"C:\\Data\\file.txt", false);
    EXPECT_TRUE(linkops::RemoveLink(L"C:\\Outer\\Middle\\Inner\\file.txt", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Removing link: C:\\Outer\\Middle\\Inner\\file.txt",
                                L"DeleteFile return code: " + successText,
                                L"Remove Path: removed directory: C:\\Outer\\Middle\\Inner",
                                L"Remove Path: removed directory: C:\\Outer\\Middle"}));
    EXPECT_EQ(Names(L"C:\\Outer"), std::vector<std::string>{"other.txt"});
}

TEST_F(LinkRemoval, ClimbEndsAtTheDriveRoot) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeDirectory(L"C:\\Links");
    MakeLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.0", true);
    // The target goes first, so that C:\Links is the only entry left at the root. Once the climb
    // has removed it the root is empty as well, and the climb has to end there because it is the
    // root, not because something is still in it.
    ASSERT_TRUE(RemoveDirectoryW(L"C:\\Apps\\App 1.0"));
    ASSERT_TRUE(RemoveDirectoryW(L"C:\\Apps"));
    EXPECT_TRUE(linkops::RemoveLink(L"C:\\Links\\app", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Removing link: C:\\Links\\app",
                                L"RemoveDirectory return code: " + successText,
                                L"Remove Path: removed directory: C:\\Links"}));
    EXPECT_TRUE(Names(L"C:").empty());
}

// A directory link (or a junction) goes with RemoveDirectoryW however full
// its target is: the climb must stop at it, or removing a link that sits in
// a linked directory would take the outer link too.
TEST_F(LinkRemoval, ClimbStopsAtAReparsePoint) {
    // A tag of 0 leaves the outer link as MakeLink made it. The second round turns it into a mount
    // point, so both kinds of directory reparse point are covered.
    for (const unsigned long tag : {0ul, static_cast<unsigned long>(IO_REPARSE_TAG_MOUNT_POINT)}) {
        MakeDirectory(L"C:\\Apps\\App 1.0");
        MakeDirectory(L"C:\\Links");
        MakeLink(L"C:\\Links\\outer", L"C:\\Apps", true);
        if (tag != 0)
            standin::SetReparseTag(Posix(L"C:\\Links\\outer"), tag);  // a junction
        // The path runs through the outer link, so the inner link really lands in C:\Apps next to
        // App 1.0. By the text of the path its parent is C:\Links\outer, which is where the climb
        // begins.
        MakeLink(L"C:\\Links\\outer\\inner", L"C:\\Apps\\App 1.0", true);
        EXPECT_TRUE(linkops::RemoveLink(L"C:\\Links\\outer\\inner", Session()));
        EXPECT_EQ(TakeLog(), Lines({L"Removing link: C:\\Links\\outer\\inner",
                                    L"RemoveDirectory return code: " + successText}));
        EXPECT_TRUE(IsDirectoryLink(L"C:\\Links\\outer"));
        EXPECT_EQ(Names(L"C:\\Apps"), std::vector<std::string>{"App 1.0"});
        // Takes the outer link away, not C:\Apps behind it, so the next round can create it afresh
        // under the same name.
        ASSERT_TRUE(RemoveDirectoryW(L"C:\\Links\\outer"));
    }
}

// Standard folders stay, empty or not, compared as Windows compares paths.
TEST_F(LinkRemoval, ClimbStopsAtAStandardFolder) {
    // The first value differs from the folder in case and has a trailing backslash, yet must match
    // C:\ProgramData. For PUBLIC the protected folder is the parent of the value: C:\Users\Public
    // protects C:\Users.
    const struct {
        const char* variable;
        const char* value;
        const wchar_t* folder;
        const wchar_t* vendor;
    } cases[] = {
        {"ProgramData", "c:\\programdata\\", L"C:\\ProgramData", L"C:\\ProgramData\\Vendor"},
        {"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local", L"C:\\Users\\u\\AppData\\Local",
         L"C:\\Users\\u\\AppData\\Local\\Vendor"},
        // The Users folder is the one that holds Public.
        {"PUBLIC", "C:\\Users\\Public", L"C:\\Users", L"C:\\Users\\Vendor"},
    };
    MakeFile(L"C:\\Data\\file.txt");
    for (const auto& c : cases) {
        ASSERT_EQ(setenv(c.variable, c.value, 1), 0);
        const std::wstring link = std::wstring(c.vendor) + L"\\file.txt";
        MakeDirectory(c.vendor);
        MakeLink(link, L"C:\\Data\\file.txt", false);
        EXPECT_TRUE(linkops::RemoveLink(link, Session()));
        // Each variable is set for its own round only, so no case passes thanks to a folder named
        // by an earlier one.
        unsetenv(c.variable);
        EXPECT_EQ(TakeLog(),
                  Lines({L"Removing link: " + link, L"DeleteFile return code: " + successText,
                         std::wstring(L"Remove Path: removed directory: ") + c.vendor}));
        EXPECT_TRUE(IsRealDirectory(c.folder)) << c.variable;
        EXPECT_FALSE(Exists(c.vendor));
    }
}

// A standard folder stays however the path names it: through a long-path
// prefix, a "..", the other slash, a trailing period, another case.
TEST_F(LinkRemoval, TheClimbKnowsAStandardFolderHoweverThePathIsWritten) {
    // The link is created under its plain path and removed under the spelling in the table. The
    // removed column shows what is normalised and what is kept: C:\programdata.\Vendor loses the
    // period but keeps its lower case, while the long-path prefix stays in front.
    const struct {
        const wchar_t* link;
        const wchar_t* folder;
        const wchar_t* removed;  // as the climb reads it: the full path of the text
    } cases[] = {
        {L"\\\\?\\C:\\ProgramData\\Vendor\\app", L"C:\\ProgramData",
         L"\\\\?\\C:\\ProgramData\\Vendor"},
        {L"C:\\ProgramData\\..\\Users\\Vendor\\app", L"C:\\Users", L"C:\\Users\\Vendor"},
        {L"C:/ProgramData/Vendor/app", L"C:\\ProgramData", L"C:\\ProgramData\\Vendor"},
        {L"C:\\programdata.\\Vendor\\app", L"C:\\ProgramData", L"C:\\programdata\\Vendor"},
    };
    ASSERT_EQ(setenv("ProgramData", "C:\\ProgramData", 1), 0);
    ASSERT_EQ(setenv("PUBLIC", "C:\\Users\\Public", 1), 0);
    MakeDirectory(L"C:\\Apps\\App 1.0");
    for (const auto& c : cases) {
        const std::wstring vendor = std::wstring(c.folder) + L"\\Vendor";
        MakeDirectory(vendor);
        MakeLink(vendor + L"\\app", L"C:\\Apps\\App 1.0", true);
        EXPECT_TRUE(linkops::RemoveLink(c.link, Session())) << standin::ToUtf8(c.link);
        const Lines log = TakeLog();
        // back() on an empty vector is undefined, so the test has to stop here if nothing was
        // logged.
        ASSERT_FALSE(log.empty());
        // Only the last line is compared, because some spellings put a line about the full path in
        // front. As the last line names Vendor, the climb went no further than that directory.
        EXPECT_EQ(log.back(), L"Remove Path: removed directory: " + std::wstring(c.removed))
            << standin::ToUtf8(c.link);
        EXPECT_FALSE(Exists(vendor)) << standin::ToUtf8(c.link);
        EXPECT_TRUE(IsRealDirectory(c.folder)) << standin::ToUtf8(c.link);
    }
}

// A link is removed where the system reads its path, whatever levels the
// text names on the way: ".." after a level that does not exist, the other
// slash, a trailing period, another case. The log says where that is.
TEST_F(LinkRemoval, ALinkIsRemovedAtTheFullPathOfItsText) {
    // A spelling that differs only in case gets no full-path line. C:\Apps\nothere\..\current
    // does, because its full path, C:\Apps\current, is a different text.
    const struct {
        const wchar_t* link;
        bool fullDiffers;
    } cases[] = {
        {L"C:\\Apps\\nothere\\..\\current", true},
        {L"C:/Apps/current", true},
        {L"C:\\Apps\\.\\current.", true},
        {L"C:\\APPS\\CURRENT", false},
    };
    MakeDirectory(L"C:\\Apps\\App 1.0");
    for (const auto& c : cases) {
        // Each round removes the link, so it is made again here. App 1.0 beside it keeps C:\Apps
        // from becoming empty, which is why no removed directory is expected in the log.
        MakeLink(L"C:\\Apps\\current", L"C:\\Apps\\App 1.0", true);
        EXPECT_TRUE(linkops::RemoveLink(c.link, Session())) << standin::ToUtf8(c.link);
        Lines expected = {L"Removing link: " + std::wstring(c.link),
                          L"RemoveDirectory return code: " + successText};
        // The full-path line comes before the removal is announced, and the announcement itself
        // keeps the caller's spelling.
        if (c.fullDiffers)
            expected.insert(expected.begin(),
                            L"Full path of " + std::wstring(c.link) + L": C:\\Apps\\current");
        EXPECT_EQ(TakeLog(), expected) << standin::ToUtf8(c.link);
        EXPECT_FALSE(Exists(L"C:\\Apps\\current")) << standin::ToUtf8(c.link);
        EXPECT_TRUE(IsRealDirectory(L"C:\\Apps\\App 1.0"));
    }
}

TEST_F(LinkRemoval, DirectoryLinkPathWithTrailingBackslashClimbsFromItsParent) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeFile(L"C:\\Links\\keep.txt");
    MakeDirectory(L"C:\\Links\\sub");
    MakeLink(L"C:\\Links\\sub\\app", L"C:\\Apps\\App 1.0", true);
    // The trailing backslash must not count as a level of its own. The climb starts at
    // C:\Links\sub, the link's parent, and ends at C:\Links, which holds keep.txt. The log repeats
    // the path with its backslash.
    EXPECT_TRUE(linkops::RemoveLink(L"C:\\Links\\sub\\app\\", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Removing link: C:\\Links\\sub\\app\\",
                                L"RemoveDirectory return code: " + successText,
                                L"Remove Path: removed directory: C:\\Links\\sub"}));
    EXPECT_TRUE(IsRealDirectory(L"C:\\Apps\\App 1.0"));
}

TEST_F(LinkRemoval, NothingAtTheLinkPathCountsAsDone) {
    // This directory is empty already and still has to stay: the climb follows a link that was
    // actually removed, not one that was missing from the start.
    MakeDirectory(L"C:\\Links\\empty");
    EXPECT_TRUE(linkops::RemoveLink(L"C:\\Links\\empty\\app", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Link does not exist."}));
    EXPECT_TRUE(IsRealDirectory(L"C:\\Links\\empty"));
}

// Refusal comes before any attempt at deletion: the result is false and the error is the only
// line, with no "Removing link" ahead of it. Being a reparse point is not enough to be treated as
// a link, since the tag decides.
TEST_F(LinkRemoval, RealFileOrDirectoryAtTheLinkPathStays) {
    MakeFile(L"C:\\Links\\a\\file", "mine");
    MakeDirectory(L"C:\\Links\\b\\empty");
    // Reparse points that are no links: a cloud placeholder, a deduplicated file.
    MakeFile(L"C:\\Links\\c\\placeholder", "in the cloud");
    standin::SetReparseTag(Posix(L"C:\\Links\\c\\placeholder"), 0x9000001Au);
    MakeFile(L"C:\\Links\\d\\deduplicated", "shared");
    standin::SetReparseTag(Posix(L"C:\\Links\\d\\deduplicated"), 0x80000013u);
    for (const wchar_t* path : {L"C:\\Links\\a\\file", L"C:\\Links\\b\\empty",
                                L"C:\\Links\\c\\placeholder", L"C:\\Links\\d\\deduplicated"}) {
        EXPECT_FALSE(linkops::RemoveLink(path, Session()));
        EXPECT_EQ(TakeLog(),
                  Lines({std::wstring(L"Error: Can not remove link because Link path is a real "
                                      L"File or Directory: ") +
                         path}));
    }
    EXPECT_EQ(FileContent(L"C:\\Links\\a\\file"), "mine");
    EXPECT_TRUE(IsRealDirectory(L"C:\\Links\\b\\empty"));
    EXPECT_EQ(FileContent(L"C:\\Links\\c\\placeholder"), "in the cloud");
    EXPECT_EQ(FileContent(L"C:\\Links\\d\\deduplicated"), "shared");
}

// A link whose attributes cannot be read may well be there: it is not
// reported removed, and nothing is touched. An elevated action then reads
// each level of the link path again.
TEST_F(LinkRemoval, ALinkThatCannotBeReadIsNotReportedRemoved) {
    MakeFile(L"C:\\Data\\file.txt");
    MakeDirectory(L"C:\\Links");
    MakeLink(L"C:\\Links\\file.txt", L"C:\\Data\\file.txt", false);
    // The number picks which GetFileAttributesW call fails. Without elevation the first read is of
    // the link itself. With it, the second read is of C:\Links and the third is of the link again,
    // so the path in the error shows which step failed. One link serves all the rounds, since none
    // of them may remove it.
    const struct {
        bool elevated;
        unsigned nth;
        const wchar_t* unreadable;
    } cases[] = {
        {false, 1, L"C:\\Links\\file.txt"},
        {true, 1, L"C:\\Links\\file.txt"},
        {true, 2, L"C:\\Links"},
        {true, 3, L"C:\\Links\\file.txt"},
    };
    for (const auto& c : cases) {
        standin::SetActionElevated(c.elevated);
        standin::InjectFault("GetFileAttributesW", c.nth, ERROR_ACCESS_DENIED);
        EXPECT_FALSE(linkops::RemoveLink(L"C:\\Links\\file.txt", Session()));
        EXPECT_EQ(TakeLog(), Lines({std::wstring(L"Error: Can not read the attributes of ") +
                                    c.unreadable + L": " + accessDeniedText}))
            << c.nth;
        // This check calls GetFileAttributesW too while the fault is still registered, so it
        // relies on the fault striking the chosen call alone.
        EXPECT_TRUE(IsFileLink(L"C:\\Links\\file.txt"));
        standin::ClearFaults();
    }
}

// Each step of the removal through the handle: the open (after the
// redirection check's read of the link's owner), the reading of what it
// opened, the deletion.
TEST_F(LinkRemoval, RemovalTheSystemRefusesLeavesLinkAndDirectories) {
    struct Case {
        const char* function;
        unsigned nth;
        const wchar_t* link;
        bool directory;
        const wchar_t* line;
    };
    // Whichever step fails, the log uses the wording for the link's kind: a refused open of a file
    // link is reported as a DeleteFile result, and a failed read of a directory link as a
    // RemoveDirectory result.
    const Case cases[] = {
        {"SetFileInformationByHandle", 1, L"C:\\Links\\a\\file.txt", false,
         L"DeleteFile return code: "},
        {"SetFileInformationByHandle", 1, L"C:\\Links\\b\\app", true,
         L"RemoveDirectory return code: "},
        {"CreateFileW", 2, L"C:\\Links\\a\\file.txt", false, L"DeleteFile return code: "},
        {"GetFileInformationByHandleEx", 1, L"C:\\Links\\b\\app", true,
         L"RemoveDirectory return code: "},
    };
    MakeFile(L"C:\\Data\\file.txt");
    MakeDirectory(L"C:\\Links\\a");
    MakeDirectory(L"C:\\Links\\b");
    for (const Case& c : cases) {
        // The first two rounds create the links in a and b. The last two find them still there,
        // because a refused removal leaves them behind.
        if (!Exists(c.link))
            MakeLink(c.link, c.directory ? L"C:\\Data" : L"C:\\Data\\file.txt", c.directory);
        standin::InjectFault(c.function, c.nth, ERROR_ACCESS_DENIED);
        EXPECT_FALSE(linkops::RemoveLink(c.link, Session()));
        // Two lines and no more: after a refused deletion the climb must not log a removed
        // directory.
        EXPECT_EQ(TakeLog(),
                  Lines({std::wstring(L"Removing link: ") + c.link, c.line + accessDeniedText}));
        EXPECT_TRUE(c.directory ? IsDirectoryLink(c.link) : IsFileLink(c.link));
    }
    EXPECT_EQ(Names(L"C:\\Links"), (std::vector<std::string>{"a", "b"}));
}

// Calls the climb directly, without a link removal before it. Neither C:\Missing\Deeper nor its
// parent was created, and unlike RemoveLink, which logs that a link does not exist, the climb has
// to end without a line.
TEST_F(LinkRemoval, EmptyDirectoryClimbStopsSilentlyAtAMissingPath) {
    linkops::ChangeContext context(Session());
    linkops::RemoveEmptyDirectories(L"C:\\Missing\\Deeper", context);
    EXPECT_TRUE(TakeLog().empty());
}

}  // namespace
