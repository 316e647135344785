// ReTargetLinks: the switch, the old target test, the search and the
// re-created link, through a deferred session on a mapped drive.
#include <algorithm>
#include <string>

#include "ModuleFixture.h"
#include "module/Actions.h"
#include "tests/support/LinkListText.h"

namespace {

const std::wstring Ok = L"The operation completed successfully.\r\n";
const wchar_t* const OldTargetExists =
    L"Tessaline:ReTargetLinks: Old target exists. No need to re-map this link. "
    L"Continue processing with the next link";

std::wstring Line(const std::wstring& text) {
    return L"Tessaline:ReTargetLinks: " + text;
}

std::wstring EntryLine(const std::wstring& symlink, const std::wstring& target,
                       const std::wstring& reTarget, const std::wstring& exclude = L"") {
    return Line(L"Processing: symlink = " + symlink + L", target = " + target + L", re_target = " +
                reTarget + L", exclude = " + exclude);
}

class ReTargetLinksTest : public ModuleTest {
protected:
    Lines Run(const std::wstring& data) {
        SessionHandle session(standin::CreateDeferredSession(data));
        EXPECT_EQ(ReTargetLinks(session.Get()), 0u);
        return WithoutReportLineNumbers(session.Log());
    }
    // A directory link at `link` to `target`, made as CreateLinks makes it.
    void MakeDirectoryLink(const std::wstring& link, const std::wstring& target) {
        SessionHandle session(
            standin::CreateDeferredSession(testsupport::LinkListText({{link, target}})));
        ASSERT_EQ(CreateLinks(session.Get()), 0u);
        ASSERT_EQ(session.Log().back(), L"Tessaline:CreateLinks: Success: link is created");
    }
    static Lines Opening(const std::wstring& data) {
        return {Line(L"Starting..."), Line(L"Processing data: "), Line(data)};
    }
};

struct SwitchCase {
    const wchar_t* reTarget;
    bool enabled;
};

TEST_F(ReTargetLinksTest, SwitchIsReadAsADecimalNumber) {
    MakeDirectory("data");
    const SwitchCase cases[] = {
        {L"", false}, {L"0", false}, {L"x1", false}, {L"00", false}, {L"-0", false}, {L" 0", false},
        {L"1", true}, {L"2", true},  {L"1x", true},  {L" 1", true},  {L"-1", true},  {L"+7", true},
    };
    for (const SwitchCase& c : cases) {
        const std::wstring data =
            testsupport::LinkListText({{L"C:\\link", L"C:\\data", c.reTarget}});
        Lines expected = Opening(data);
        expected.push_back(EntryLine(L"C:\\link", L"C:\\data", c.reTarget));
        if (c.enabled)
            expected.push_back(OldTargetExists);
        EXPECT_EQ(Run(data), expected) << "re_target \"" << c.reTarget << "\"";
    }
    // The link itself is not looked at, missing as it is.
    EXPECT_FALSE(Exists("link"));
}

TEST_F(ReTargetLinksTest, NoCandidateLeavesTheLinkAlone) {
    MakeDirectory("apps");
    MakeDirectory("apps/app-1.0");
    MakeDirectory("apps/backup-2.0");
    MakeDirectory("links");
    MakeDirectoryLink(L"C:\\links\\current", L"C:\\apps\\app-1.0");
    ASSERT_EQ(rmdir(Posix("apps/app-1.0").c_str()), 0);

    const std::wstring data =
        testsupport::LinkListText({{L"C:\\links\\current", L"C:\\apps\\app-1.0", L"1", L"backup"}});
    Lines expected = Opening(data);
    expected.insert(expected.end(),
                    {EntryLine(L"C:\\links\\current", L"C:\\apps\\app-1.0", L"1", L"backup"),
                     Line(L"Searching new target for the link: C:\\links\\current"),
                     Line(L"Find directories: Checking directory found on exclude filter"),
                     Line(L"Find directories: directory excluded: backup-2.0"),
                     Line(L"No suitable targets were found in C:\\apps")});
    EXPECT_EQ(Run(data), expected);
    EXPECT_EQ(LinkTarget("links/current"), Posix("apps/app-1.0"));
}

// The directories beside the old target, reached through a link that an
// ordinary user made, are not listed by an elevated action: no candidate is
// taken from there.
TEST_F(ReTargetLinksTest, NoCandidateIsTakenThroughALinkAUserMade) {
    MakeDirectory("elsewhere");
    MakeDirectory("elsewhere/app-2.0");
    MakeDirectory("links");
    MakeDirectory("apps");
    MakeDirectoryLink(L"C:\\links\\current", L"C:\\apps");
    ASSERT_EQ(rmdir(Posix("apps").c_str()), 0);
    MakeDirectory("ProgramData");
    MakeUserOwnedLink("ProgramData/Vendor", "elsewhere");

    const std::wstring data = testsupport::LinkListText(
        {{L"C:\\links\\current", L"C:\\ProgramData\\Vendor\\app-1.0", L"1"}});
    Lines expected = Opening(data);
    expected.insert(
        expected.end(),
        {EntryLine(L"C:\\links\\current", L"C:\\ProgramData\\Vendor\\app-1.0", L"1"),
         Line(L"Searching new target for the link: C:\\links\\current"),
         Line(L"Error: Not following C:\\ProgramData\\Vendor: a link or junction owned by " +
              standin::FromUtf8(standin::kOrdinaryUserSid) +
              L", not by SYSTEM, "
              L"Administrators or TrustedInstaller"),
         Line(L"No suitable targets were found in C:\\ProgramData\\Vendor")});
    EXPECT_EQ(Run(data), expected);
    EXPECT_EQ(LinkTarget("links/current"), Posix("apps"));

    // Run as the user, the action follows the user's link.
    standin::SetActionElevated(false);
    EXPECT_EQ(Run(data).back(), Line(L"Success: link is created. Re-Targeted"));
    EXPECT_EQ(LinkTarget("links/current"), Posix("ProgramData/Vendor/app-2.0"));
}

TEST_F(ReTargetLinksTest, LinkIsPointedAtTheNewestCandidate) {
    MakeDirectory("apps");
    MakeDirectory("apps/app-1.0");
    MakeDirectory("apps/app-1.10");
    MakeDirectory("apps/app-1.9");
    MakeDirectory("links");
    MakeDirectoryLink(L"C:\\links\\current", L"C:\\apps\\app-1.0");
    ASSERT_EQ(rmdir(Posix("apps/app-1.0").c_str()), 0);

    const std::wstring data =
        testsupport::LinkListText({{L"C:\\links\\current", L"C:\\apps\\app-1.0", L"1"}});
    Lines expected = Opening(data);
    expected.insert(expected.end(),
                    {EntryLine(L"C:\\links\\current", L"C:\\apps\\app-1.0", L"1"),
                     Line(L"Searching new target for the link: C:\\links\\current"),
                     Line(L"Find directories: Checking directory found on exclude filter"),
                     Line(L"Find directories: directory included: app-1.10"),
                     Line(L"Find directories: Checking directory found on exclude filter"),
                     Line(L"Find directories: directory included: app-1.9"),
                     Line(L"New target is found: C:\\apps\\app-1.10"),
                     Line(L"Remove Current Link before create it again with new target"),
                     // The old link is kept aside until the new one stands.
                     Line(L"Keeping the earlier link as C:\\links\\current.tessaline-previous "
                          L"until the new one is made"),
                     Line(L"MoveFile return code: " + Ok), Line(L"Directory Link"),
                     Line(L"CreateSymbolicLink return code: " + Ok),
                     Line(L"Removing link: C:\\links\\current.tessaline-previous"),
                     Line(L"RemoveDirectory return code: " + Ok),
                     Line(L"Success: link is created. Re-Targeted")});
    EXPECT_EQ(Run(data), expected);
    EXPECT_EQ(LinkTarget("links/current"), Posix("apps/app-1.10"));
}

TEST_F(ReTargetLinksTest, FirstEntryFailsAndTheSecondIsReTargeted) {
    MakeDirectory("apps");
    MakeDirectory("apps/tool-2");
    MakeDirectory("links");
    MakeDirectory("links/real");  // a real directory where the first link should be
    MakeFile("links/keep.txt");
    MakeDirectory("apps/app-1");
    MakeDirectoryLink(L"C:\\links\\current", L"C:\\apps\\app-1");
    ASSERT_EQ(rmdir(Posix("apps/app-1").c_str()), 0);

    const std::wstring data =
        testsupport::LinkListText({{L"C:\\links\\real", L"C:\\apps\\tool-1", L"1"},
                                   {L"C:\\links\\current", L"C:\\apps\\app-1", L"1", L"tool"}});
    Lines expected = Opening(data);
    expected.insert(
        expected.end(),
        {EntryLine(L"C:\\links\\real", L"C:\\apps\\tool-1", L"1"),
         Line(L"Searching new target for the link: C:\\links\\real"),
         Line(L"Find directories: Checking directory found on exclude filter"),
         Line(L"Find directories: directory included: tool-2"),
         Line(L"New target is found: C:\\apps\\tool-2"),
         Line(L"Error: Can not create link because Link path exists as real File or Directory"),
         Line(L"Failed: failed to create (Re-Target) link"),
         EntryLine(L"C:\\links\\current", L"C:\\apps\\app-1", L"1", L"tool"),
         Line(L"Searching new target for the link: C:\\links\\current"),
         Line(L"Find directories: Checking directory found on exclude filter"),
         Line(L"Find directories: directory excluded: tool-2"),
         Line(L"No suitable targets were found in C:\\apps")});
    EXPECT_EQ(Run(data), expected);

    // Now give the second one a candidate: it is re-targeted after the first fails.
    MakeDirectory("apps/app-3");
    const Lines log = Run(data);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), Line(L"Success: link is created. Re-Targeted"));
    EXPECT_EQ(
        std::count(log.begin(), log.end(), Line(L"Failed: failed to create (Re-Target) link")), 1);
    EXPECT_EQ(LinkTarget("links/current"), Posix("apps/app-3"));
    EXPECT_TRUE(Exists("links/real"));
}

TEST_F(ReTargetLinksTest, OutOfMemoryIsCaughtAtTheExport) {
    const std::wstring data = testsupport::LinkListText(
        {{L"C:\\link", L"C:\\gone", L"1"}, {L"C:\\other", L"C:\\gone", L"1"}});
    standin::InjectFault("GetFileAttributesW", 1, 0, standin::FaultKind::ThrowBadAlloc);
    Lines expected = Opening(data);
    expected.insert(expected.end(),
                    {EntryLine(L"C:\\link", L"C:\\gone", L"1"), Line(L"Failed: out of memory")});
    EXPECT_EQ(Run(data), expected);
}

}  // namespace
