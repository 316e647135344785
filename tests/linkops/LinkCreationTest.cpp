#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "linkops/DirectoryChain.h"
#include "linkops/LinkCreation.h"
#include "linkops/LinkRemoval.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"

namespace {

using linkopstest::accessDeniedText;
using linkopstest::pathNotFoundText;
using linkopstest::privilegeNotHeldText;
using linkopstest::successText;
using Lines = std::vector<std::wstring>;

using LinkCreation = linkopstest::LinkFixture;

// The two lines of a creation: the kind of link, then the system's answer.
Lines CreationLines(const wchar_t* kind, const std::wstring& message) {
    return {kind, L"CreateSymbolicLink return code: " + message};
}

TEST_F(LinkCreation, MakesFileAndDirectoryLinksBelowThreeMissingLevels) {
    struct Case {
        const wchar_t* link;
        const wchar_t* target;
        bool directory;
    };
    const Case cases[] = {
        {L"C:\\Links\\a\\b\\c\\readme.txt", L"C:\\Data\\readme.txt", false},
        {L"C:\\Links\\d\\e\\f\\app", L"C:\\Apps\\App 1.0", true},
    };
    MakeFile(L"C:\\Data\\readme.txt", "read me");
    MakeFile(L"C:\\Apps\\App 1.0\\app.exe");
    MakeDirectory(L"C:\\Links");
    for (const Case& c : cases) {
        EXPECT_TRUE(linkops::CreateLink(c.link, c.target, Session()));
        EXPECT_EQ(TakeLog(),
                  CreationLines(c.directory ? L"Directory Link" : L"File Link", successText));
        EXPECT_TRUE(c.directory ? IsDirectoryLink(c.link) : IsFileLink(c.link));
        EXPECT_EQ(LinkTarget(c.link), Posix(c.target));
    }
    EXPECT_EQ(FileContent(L"C:\\Links\\a\\b\\c\\readme.txt"), "read me");
    EXPECT_EQ(Names(L"C:\\Links\\d\\e\\f\\app"), std::vector<std::string>{"app.exe"});
    EXPECT_TRUE(IsRealDirectory(L"C:\\Links\\d\\e\\f"));
}

TEST_F(LinkCreation, MakesMissingLevelsOutermostFirstAndStopsAtTheFirstThatFails) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeDirectory(L"C:\\Links");
    standin::InjectFault("CreateDirectoryW", 2, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\a\\b\\c\\app", L"C:\\Apps\\App 1.0", Session()));
    Lines expected = CreationLines(L"Directory Link", pathNotFoundText);
    expected.push_back(L"Remove Path: removed directory: C:\\Links\\a");
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(Names(L"C:\\Links"), std::vector<std::string>{});
}

// A link that could not be made leaves none of the directories made for it,
// whatever failed; a level that was there before stays, and so does one that
// cannot go (something was put into it since, say), with every level above.
TEST_F(LinkCreation, AFailedCreationTakesAwayOnlyTheDirectoriesItMade) {
    struct Case {
        const char* name;
        bool stubbed;               // success reported, no link made (Wine's stub)
        unsigned removalThatFails;  // 1: the deepest level's; 0: none
        std::vector<std::wstring> removed;
        std::vector<std::string> left;  // what the link's root holds afterwards
    };
    const Case cases[] = {
        {"privilege not held", false, 0, {L"a\\b", L"a"}, {}},
        {"success without a link", true, 0, {L"a\\b", L"a"}, {}},
        {"a made level not empty", false, 2, {L"a\\b"}, {"a"}},
        {"the deepest level not empty", false, 1, {}, {"a"}},
    };
    MakeDirectory(L"C:\\Apps\\App 1.0");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::wstring root = L"C:\\Links" + std::to_wstring(i);
        MakeDirectory(root);
        standin::SetSymbolicLinkCreationStubbed(c.stubbed);
        if (!c.stubbed)
            standin::InjectFault("CreateSymbolicLinkW", 1, ERROR_PRIVILEGE_NOT_HELD);
        if (c.removalThatFails)
            standin::InjectFault("SetFileInformationByHandle", c.removalThatFails,
                                 ERROR_DIR_NOT_EMPTY);
        EXPECT_FALSE(linkops::CreateLink(root + L"\\a\\b\\app", L"C:\\Apps\\App 1.0", Session()));
        const Lines log = TakeLog();
        Lines removed;
        for (const std::wstring& line : log)
            if (line.rfind(L"Remove Path: ", 0) == 0)
                removed.push_back(line);
        Lines expected;
        for (const std::wstring& level : c.removed)
            expected.push_back(L"Remove Path: removed directory: " + root + L"\\" + level);
        EXPECT_EQ(removed, expected);
        EXPECT_EQ(Names(root), c.left);
    }
}

TEST_F(LinkCreation, DirectoryLinkPathWithTrailingBackslashFindsItsParentWithoutIt) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    EXPECT_TRUE(linkops::CreateLink(L"C:\\Links\\new\\current\\", L"C:\\Apps\\App 1.0", Session()));
    EXPECT_EQ(TakeLog(), CreationLines(L"Directory Link", successText));
    EXPECT_TRUE(IsDirectoryLink(L"C:\\Links\\new\\current"));
    EXPECT_EQ(LinkTarget(L"C:\\Links\\new\\current"), Posix(L"C:\\Apps\\App 1.0"));
}

// A file cannot be named with a trailing backslash, so the creation fails;
// it must not leave a real directory at the link path, which would refuse
// every later creation there.
TEST_F(LinkCreation, FileLinkPathWithTrailingBackslashLeavesNoDirectoryAtTheLinkPath) {
    MakeFile(L"C:\\Data\\readme.txt");
    EXPECT_FALSE(
        linkops::CreateLink(L"C:\\Links\\sub\\readme.txt\\", L"C:\\Data\\readme.txt", Session()));
    Lines expected = CreationLines(L"File Link",
                                   L"The filename, directory name, or volume "
                                   L"label syntax is incorrect.\r\n");
    // The parents made for it go again.
    expected.push_back(L"Remove Path: removed directory: C:\\Links\\sub");
    expected.push_back(L"Remove Path: removed directory: C:\\Links");
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_FALSE(Exists(L"C:\\Links"));
}

TEST_F(LinkCreation, TargetThatIsALinkToADirectoryGivesADirectoryLink) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeLink(L"C:\\Apps\\current", L"C:\\Apps\\App 1.0", true);
    EXPECT_TRUE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\current", Session()));
    EXPECT_EQ(TakeLog(), CreationLines(L"Directory Link", successText));
    EXPECT_TRUE(IsDirectoryLink(L"C:\\Links\\app"));
    EXPECT_EQ(LinkTarget(L"C:\\Links\\app"), Posix(L"C:\\Apps\\current"));
}

// The lines of a replacement that succeeds: the earlier link is kept aside,
// the new one made, then the earlier one removed under its kept name.
Lines ReplacementLines(const std::wstring& link, const wchar_t* kind, const wchar_t* removal) {
    const std::wstring kept = link + L".tessaline-previous";
    return {L"Remove Current Link before create it again with new target",
            L"Keeping the earlier link as " + kept + L" until the new one is made",
            L"MoveFile return code: " + successText,
            kind,
            L"CreateSymbolicLink return code: " + successText,
            L"Removing link: " + kept,
            std::wstring(removal) + L" return code: " + successText};
}

// The directory that holds the link is never emptied on the way, so nothing
// is removed and made again, and nothing of the earlier link is left.
TEST_F(LinkCreation, ReplacesAnEarlierLinkOnceTheNewOneStands) {
    struct Case {
        const wchar_t* link;
        const wchar_t* oldTarget;
        const wchar_t* newTarget;
        bool directory;
    };
    const Case cases[] = {
        {L"C:\\Links\\app", L"C:\\Apps\\App 1.2", L"C:\\Apps\\App 1.3", true},  // old target gone
        {L"C:\\Links\\data.txt", L"C:\\Data\\old.txt", L"C:\\Data\\new.txt", false},
        {L"C:\\Data\\self", L"C:\\Data", L"C:\\Data", true},  // a link inside its own target
    };
    MakeDirectory(L"C:\\Apps\\App 1.3");
    MakeFile(L"C:\\Data\\old.txt", "old");
    MakeFile(L"C:\\Data\\new.txt", "new");
    MakeDirectory(L"C:\\Links");
    for (const Case& c : cases) {
        MakeLink(c.link, c.oldTarget, c.directory);
        EXPECT_TRUE(linkops::CreateLink(c.link, c.newTarget, Session()));
        EXPECT_EQ(TakeLog(),
                  ReplacementLines(c.link, c.directory ? L"Directory Link" : L"File Link",
                                   c.directory ? L"RemoveDirectory" : L"DeleteFile"));
        EXPECT_TRUE(c.directory ? IsDirectoryLink(c.link) : IsFileLink(c.link));
        EXPECT_EQ(LinkTarget(c.link), Posix(c.newTarget));
    }
    EXPECT_EQ(Names(L"C:\\Links"), (std::vector<std::string>{"app", "data.txt"}));
    EXPECT_EQ(Names(L"C:\\Data"), (std::vector<std::string>{"new.txt", "old.txt", "self"}));
    EXPECT_EQ(FileContent(L"C:\\Data\\old.txt"), "old");
}

// When the new link does not come to be, the earlier one is put back: at its
// path, of its kind, pointing where it pointed. Without the privilege, making
// it again would fail too; renaming it back does not.
TEST_F(LinkCreation, AFailedReplacementPutsTheEarlierLinkBack) {
    struct Case {
        const char* what;
        void (*arrange)();
        Lines creation;
    };
    const Case cases[] = {
        {"no privilege",
         [] { standin::SetSymbolicLinkPrivilege(false); },
         {L"Directory Link", L"CreateSymbolicLink return code: " + privilegeNotHeldText}},
        {"success reported, no link made",
         [] { standin::SetSymbolicLinkCreationStubbed(true); },
         {L"Directory Link", L"CreateSymbolicLink return code: " + successText,
          L"Error: CreateSymbolicLink reported success but no link exists at C:\\Links\\app"}},
    };
    MakeDirectory(L"C:\\Apps\\App 1.3");
    MakeDirectory(L"C:\\Links");
    MakeLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.2", true);
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.3", Session()))
            << c.what;
        standin::SetSymbolicLinkPrivilege(true);
        standin::SetSymbolicLinkCreationStubbed(false);
        Lines expected = {
            L"Remove Current Link before create it again with new target",
            L"Keeping the earlier link as C:\\Links\\app.tessaline-previous until the new one is made",
            L"MoveFile return code: " + successText};
        expected.insert(expected.end(), c.creation.begin(), c.creation.end());
        expected.insert(expected.end(), {L"Putting the earlier link back: C:\\Links\\app",
                                         L"MoveFile return code: " + successText,
                                         L"The earlier link is restored: C:\\Links\\app"});
        EXPECT_EQ(TakeLog(), expected) << c.what;
        EXPECT_TRUE(IsDirectoryLink(L"C:\\Links\\app")) << c.what;
        EXPECT_EQ(LinkTarget(L"C:\\Links\\app"), Posix(L"C:\\Apps\\App 1.2")) << c.what;
        EXPECT_EQ(Names(L"C:\\Links"), std::vector<std::string>{"app"}) << c.what;
    }
}

// An earlier link that cannot be moved aside stays where it is, and nothing
// is made; one that cannot be moved back stays under its kept name, and the
// log says where.
TEST_F(LinkCreation, AnEarlierLinkThatCannotBeMovedIsNeverLost) {
    MakeDirectory(L"C:\\Apps\\App 1.3");
    MakeFile(L"C:\\Data\\old.txt");
    MakeDirectory(L"C:\\Links");
    MakeLink(L"C:\\Links\\app", L"C:\\Data\\old.txt", false);

    // The rename through the handle: aside, then back.
    standin::InjectFault("SetFileInformationByHandle", 1, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.3", Session()));
    EXPECT_EQ(
        TakeLog(),
        Lines(
            {L"Remove Current Link before create it again with new target",
             L"Keeping the earlier link as C:\\Links\\app.tessaline-previous until the new one is made",
             L"MoveFile return code: " + accessDeniedText}));
    EXPECT_EQ(LinkTarget(L"C:\\Links\\app"), Posix(L"C:\\Data\\old.txt"));

    standin::ClearFaults();
    standin::SetSymbolicLinkPrivilege(false);
    standin::InjectFault("SetFileInformationByHandle", 2, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.3", Session()));
    const Lines lines = TakeLog();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(
        Lines(lines.end() - 3, lines.end()),
        Lines(
            {L"Putting the earlier link back: C:\\Links\\app",
             L"MoveFile return code: " + accessDeniedText,
             L"Error: Can not restore the earlier link, it stays at C:\\Links\\app.tessaline-previous"}));
    EXPECT_TRUE(IsFileLink(L"C:\\Links\\app.tessaline-previous"));
    EXPECT_EQ(LinkTarget(L"C:\\Links\\app.tessaline-previous"), Posix(L"C:\\Data\\old.txt"));

    // The next replacement finds the kept name taken and uses the next one.
    standin::SetSymbolicLinkPrivilege(true);
    standin::ClearFaults();
    MakeLink(L"C:\\Links\\app", L"C:\\Data\\old.txt", false);
    EXPECT_TRUE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.3", Session()));
    EXPECT_EQ(
        TakeLog()[1],
        L"Keeping the earlier link as C:\\Links\\app.tessaline-previous-2 until the new one is made");
    EXPECT_TRUE(IsDirectoryLink(L"C:\\Links\\app"));
}

// The system says success, but no link stands at the path (as Wine's stub
// does): the entry fails, and says why.
TEST_F(LinkCreation, ASuccessWithoutALinkIsAFailure) {
    MakeDirectory(L"C:\\Apps\\App 1.3");
    standin::SetSymbolicLinkCreationStubbed(true);
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.3", Session()));
    EXPECT_EQ(
        TakeLog(),
        Lines({L"Directory Link", L"CreateSymbolicLink return code: " + successText,
               L"Error: CreateSymbolicLink reported success but no link exists at C:\\Links\\app",
               L"Remove Path: removed directory: C:\\Links"}));
    EXPECT_FALSE(Exists(L"C:\\Links"));
}

// Whether the target or the link path is there may be unknown (access
// denied, say): never taken as missing, and nothing is touched. An elevated
// action then reads each level of the link path again.
TEST_F(LinkCreation, APathThatCannotBeReadIsNeverTakenAsMissing) {
    MakeDirectory(L"C:\\Apps\\App 1.3");
    MakeDirectory(L"C:\\Apps\\App 1.2");
    MakeDirectory(L"C:\\Links");
    MakeLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.2", true);
    const struct {
        bool elevated;
        unsigned nth;
        const wchar_t* unreadable;
    } cases[] = {
        {false, 1, L"C:\\Apps\\App 1.3"}, {false, 2, L"C:\\Links\\app"},
        {true, 1, L"C:\\Apps\\App 1.3"},  {true, 2, L"C:\\Links\\app"},
        {true, 3, L"C:\\Links"},          {true, 4, L"C:\\Links\\app"},
    };
    for (const auto& c : cases) {
        standin::SetActionElevated(c.elevated);
        standin::InjectFault("GetFileAttributesW", c.nth, ERROR_ACCESS_DENIED);
        EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.3", Session()));
        EXPECT_EQ(TakeLog(), Lines({std::wstring(L"Error: Can not read the attributes of ") +
                                    c.unreadable + L": " + accessDeniedText}));
        EXPECT_EQ(LinkTarget(L"C:\\Links\\app"), Posix(L"C:\\Apps\\App 1.2"));
        standin::ClearFaults();
    }
}

// A relative target is read as the system will follow the link: from the
// link's own directory, and the log says where that is. The link keeps the
// relative text.
TEST_F(LinkCreation, ARelativeTargetIsReadFromTheLinksDirectory) {
    MakeDirectory(L"C:\\Apps\\App 1.2");
    MakeFile(L"C:\\Links\\docs\\readme.txt", "read me");
    EXPECT_TRUE(linkops::CreateLink(L"C:\\Links\\current", L"..\\Apps\\App 1.2", Session()));
    Lines expected = CreationLines(L"Directory Link", successText);
    expected.insert(expected.begin(), L"Full path of ..\\Apps\\App 1.2: C:\\Apps\\App 1.2");
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(LinkTarget(L"C:\\Links\\current"), "../Apps/App 1.2");
    EXPECT_TRUE(linkops::CreateLink(L"C:\\Links\\readme", L"docs\\readme.txt", Session()));
    expected = CreationLines(L"File Link", successText);
    expected.insert(expected.begin(),
                    L"Full path of docs\\readme.txt: C:\\Links\\docs\\readme.txt");
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(FileContent(L"C:\\Links\\readme"), "read me");
    // Only where the link stands counts, not where the installer runs.
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\other", L"Apps\\App 1.2", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Full path of Apps\\App 1.2: C:\\Links\\Apps\\App 1.2",
                                L"Target File or Directory does not exist: Apps\\App 1.2"}));
}

// Windows matches names without regard to case: a link is not made beside
// a file whose name differs only in case (it is the same name), and a
// target written in another case is found.
TEST_F(LinkCreation, NamesDifferingOnlyInCaseAreOneName) {
    MakeFile(L"C:\\Docs\\Manual.pdf", "manual");
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Docs\\manual.pdf", L"C:\\Docs\\Manual.pdf", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Error: Can not create link because Link path exists as real "
                                L"File or Directory"}));
    EXPECT_EQ(Names(L"C:\\Docs"), std::vector<std::string>{"Manual.pdf"});

    EXPECT_TRUE(linkops::CreateLink(L"C:\\links\\manual", L"C:\\DOCS\\MANUAL.PDF", Session()));
    EXPECT_EQ(TakeLog(), CreationLines(L"File Link", successText));
    EXPECT_EQ(FileContent(L"C:\\Links\\manual"), "manual");
}

// A name inside the full path that ends in a space (or in periods only) is
// that name: every level is read, made and removed as the full path names
// it, never as the same text made full once more would name it ("dir").
TEST_F(LinkCreation, EveryLevelIsTheNameTheFullPathHolds) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeFile(L"C:\\Links\\dir\\mine.txt", "mine");
    MakeDirectory(L"C:\\Links\\empty");
    const std::wstring link = L"C:\\Links\\dir \\app";
    EXPECT_TRUE(linkops::CreateLink(link, L"C:\\Apps\\App 1.0", Session()));
    EXPECT_EQ(TakeLog(), CreationLines(L"Directory Link", successText));
    EXPECT_EQ(Names(L"C:\\Links"), (std::vector<std::string>{"dir", "dir ", "empty"}));
    EXPECT_TRUE(linkops::RemoveLink(link, Session()));
    EXPECT_EQ(TakeLog(),
              Lines({L"Removing link: " + link, L"RemoveDirectory return code: " + successText,
                     L"Remove Path: removed directory: C:\\Links\\dir "}));
    EXPECT_EQ(Names(L"C:\\Links"), (std::vector<std::string>{"dir", "empty"}));
    EXPECT_EQ(FileContent(L"C:\\Links\\dir\\mine.txt"), "mine");

    // "a.." reads as "a." inside a path: the earlier link there is replaced,
    // and its kept copy removed, in "a." (never in "a", as "a." made full
    // once more would read).
    MakeDirectory(std::string("Links/a."));
    MakeDirectory(std::string("Links/a"));
    MakeLink(L"C:\\Links\\a..\\app", L"C:\\Links\\empty", true);
    EXPECT_TRUE(linkops::CreateLink(L"C:\\Links\\a..\\app", L"C:\\Apps\\App 1.0", Session()));
    TakeLog();
    EXPECT_EQ(Names(std::wstring(L"\\\\?\\C:\\Links\\a.")), std::vector<std::string>{"app"});
    EXPECT_TRUE(Names(L"C:\\Links\\a").empty());
}

TEST_F(LinkCreation, MakesLinksOnAShare) {
    MakeDirectory(L"C:\\share\\Apps\\App 1.2");
    ASSERT_TRUE(standin::MapShare(L"\\\\server\\apps", Posix(L"C:\\share")));
    EXPECT_TRUE(linkops::CreateLink(L"\\\\server\\apps\\links\\current",
                                    L"\\\\server\\apps\\Apps\\App 1.2", Session()));
    EXPECT_EQ(TakeLog(), CreationLines(L"Directory Link", successText));
    EXPECT_TRUE(IsDirectoryLink(L"C:\\share\\links\\current"));
    EXPECT_EQ(LinkTarget(L"C:\\share\\links\\current"), Posix(L"C:\\share\\Apps\\App 1.2"));
}

TEST_F(LinkCreation, RefusesARealFileOrDirectoryAtTheLinkPath) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeFile(L"C:\\Links\\file", "mine");
    MakeFile(L"C:\\Links\\folder\\inside.txt", "inside");
    MakeDirectory(L"C:\\Links\\empty");
    // Reparse points that are no links: a cloud placeholder, a deduplicated file.
    MakeFile(L"C:\\Links\\placeholder", "in the cloud");
    standin::SetReparseTag(Posix(L"C:\\Links\\placeholder"), 0x9000001Au);
    MakeDirectory(L"C:\\Links\\deduplicated");
    standin::SetReparseTag(Posix(L"C:\\Links\\deduplicated"), 0x80000013u);
    for (const wchar_t* link : {L"C:\\Links\\file", L"C:\\Links\\folder", L"C:\\Links\\empty",
                                L"C:\\Links\\placeholder", L"C:\\Links\\deduplicated"}) {
        EXPECT_FALSE(linkops::CreateLink(link, L"C:\\Apps\\App 1.0", Session()));
        EXPECT_EQ(
            TakeLog(),
            Lines(
                {L"Error: Can not create link because Link path exists as real File or Directory"}));
    }
    EXPECT_EQ(FileContent(L"C:\\Links\\file"), "mine");
    EXPECT_EQ(FileContent(L"C:\\Links\\folder\\inside.txt"), "inside");
    EXPECT_TRUE(IsRealDirectory(L"C:\\Links\\empty"));
    EXPECT_EQ(FileContent(L"C:\\Links\\placeholder"), "in the cloud");
    EXPECT_TRUE(IsRealDirectory(L"C:\\Links\\deduplicated"));
}

TEST_F(LinkCreation, MissingTargetIsRefusedAndAStaleLinkStays) {
    MakeDirectory(L"C:\\Links");
    MakeLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.2", true);
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.3", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Target File or Directory does not exist: C:\\Apps\\App 1.3"}));
    EXPECT_EQ(LinkTarget(L"C:\\Links\\app"), Posix(L"C:\\Apps\\App 1.2"));
}

TEST_F(LinkCreation, ParentLevelThatIsAFileFailsTheCreation) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeFile(L"C:\\Links", "a file");
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\sub\\app", L"C:\\Apps\\App 1.0", Session()));
    EXPECT_EQ(TakeLog(), CreationLines(L"Directory Link", pathNotFoundText));
    EXPECT_EQ(FileContent(L"C:\\Links"), "a file");
}

TEST_F(LinkCreation, RefusedCreationLogsTheSystemsText) {
    MakeFile(L"C:\\Data\\readme.txt");
    standin::InjectFault("CreateSymbolicLinkW", 1, ERROR_PRIVILEGE_NOT_HELD);
    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\readme.txt", L"C:\\Data\\readme.txt", Session()));
    Lines expected = CreationLines(L"File Link", privilegeNotHeldText);
    // The parent made for the link goes with it.
    expected.push_back(L"Remove Path: removed directory: C:\\Links");
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_FALSE(Exists(L"C:\\Links"));
}

TEST_F(LinkCreation, FoundFunctionIsKeptForLaterLinks) {
    MakeFile(L"C:\\Data\\readme.txt");
    ASSERT_TRUE(linkops::CreateLink(L"C:\\Links\\one.txt", L"C:\\Data\\readme.txt", Session()));
    standin::SetSymbolicLinksAvailable(false);
    const bool second =
        linkops::CreateLink(L"C:\\Links\\two.txt", L"C:\\Data\\readme.txt", Session());
    standin::SetSymbolicLinksAvailable(true);
    EXPECT_TRUE(second);
    EXPECT_TRUE(IsFileLink(L"C:\\Links\\two.txt"));
}

using DirectoryChain = linkopstest::LinkFixture;

TEST_F(DirectoryChain, ExistingPathOfAnyKindIsDone) {
    MakeFile(L"C:\\a\\file");
    EXPECT_TRUE(linkops::CreateDirectoryChain(L"C:\\a\\file"));
    EXPECT_TRUE(linkops::CreateDirectoryChain(L"C:\\a"));
    EXPECT_TRUE(linkops::CreateDirectoryChain(L"C:"));
    EXPECT_TRUE(IsRealFile(L"C:\\a\\file"));
}

TEST_F(DirectoryChain, MakesEveryMissingLevel) {
    EXPECT_TRUE(linkops::CreateDirectoryChain(L"C:\\x\\y\\z"));
    EXPECT_TRUE(IsRealDirectory(L"C:\\x\\y\\z"));
}

TEST_F(DirectoryChain, MissingLevelWithoutBackslashEndsTheClimbWithoutMakingIt) {
    EXPECT_FALSE(linkops::CreateDirectoryChain(L"Q:\\a\\b"));
    EXPECT_FALSE(linkops::CreateDirectoryChain(L""));
    EXPECT_FALSE(linkops::CreateDirectoryChain(L"relative"));
    EXPECT_EQ(standin::CallsOf("CreateDirectoryW"), 0u);
}

TEST_F(DirectoryChain, LevelBelowAFileCannotBeMade) {
    MakeFile(L"C:\\a", "file");
    EXPECT_FALSE(linkops::CreateDirectoryChain(L"C:\\a\\b\\c"));
    EXPECT_EQ(FileContent(L"C:\\a"), "file");
}

}  // namespace
