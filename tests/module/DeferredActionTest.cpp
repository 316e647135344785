// The frame of the deferred actions, CreateLinks and RemoveLinks, run as the
// installer runs them: a deferred session whose CustomActionData is the list.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ModuleFixture.h"
#include "module/Actions.h"
#include "tests/support/LinkListText.h"

namespace {

using Action = UINT(WINAPI*)(MSIHANDLE);

const std::wstring Ok = L"The operation completed successfully.\r\n";

// A CreateLinks or RemoveLinks line.
std::wstring Create(const std::wstring& text) {
    return L"Tessaline:CreateLinks: " + text;
}
std::wstring Remove(const std::wstring& text) {
    return L"Tessaline:RemoveLinks: " + text;
}

class DeferredActionTest : public ModuleTest {
protected:
    // Runs `action` on a deferred session holding `data`; answers its log.
    Lines Run(Action action, const std::wstring& data) {
        SessionHandle session(standin::CreateDeferredSession(data));
        EXPECT_EQ(action(session.Get()), 0u);
        EXPECT_EQ(msistd::CurrentSessionHandle, session.Get());
        return WithoutReportLineNumbers(session.Log());
    }
};

TEST_F(DeferredActionTest, EmptyDataIsIgnored) {
    EXPECT_EQ(Run(CreateLinks, L""),
              (Lines{Create(L"Starting..."), Create(L"No input data. Ignore.")}));
    EXPECT_EQ(Run(RemoveLinks, L""),
              (Lines{Remove(L"Starting..."), Remove(L"No input data. Ignore.")}));
}

TEST_F(DeferredActionTest, DataThatIsNotXmlEndsTheAction) {
    const wchar_t* const texts[] = {L"C:\\links\\app", L"<links><entry></links>", L"<a/><b/>"};
    for (const wchar_t* text : texts) {
        EXPECT_EQ(Run(CreateLinks, text),
                  (Lines{Create(L"Starting..."), Create(L"Processing data: "), Create(text),
                         Create(L"Failed: failed to parse (load) data")}));
    }
}

TEST_F(DeferredActionTest, RootWithoutChildrenDoesNothing) {
    const wchar_t* const texts[] = {L"<links/>", L"<links>\r\n  \t</links>", L"<other></other>"};
    for (const wchar_t* text : texts) {
        EXPECT_EQ(Run(CreateLinks, text),
                  (Lines{Create(L"Starting..."), Create(L"Processing data: "), Create(text)}));
    }
}

TEST_F(DeferredActionTest, DocumentThatCannotBeCreatedEndsTheAction) {
    standin::InjectFault("CoCreateInstance", 1, ERROR_ACCESS_DENIED);
    const std::wstring data = L"<links><entry symlink=\"C:\\l\" target=\"C:\\t\"/></links>";
    EXPECT_EQ(
        Run(RemoveLinks, data),
        (Lines{
            Remove(L"Starting..."), Remove(L"Processing data: "), Remove(data),
            Remove(L"Failed: failed to create MSXML.DomDocument object: Access is denied.\r\n")}));
}

TEST_F(DeferredActionTest, CreateLinksGoesOnAfterAFailingEntry) {
    MakeDirectory("data");
    MakeFile("file.txt");
    const std::wstring data =
        testsupport::LinkListText({{L"C:\\links\\one", L"C:\\data"},
                                   {L"C:\\links\\two", L"C:\\missing"},
                                   {L"C:\\links\\three.txt", L"C:\\file.txt"}});
    EXPECT_EQ(Run(CreateLinks, data),
              (Lines{Create(L"Starting..."), Create(L"Processing data: "), Create(data),
                     Create(L"Processing: symlink = C:\\links\\one, target = C:\\data"),
                     Create(L"Directory Link"), Create(L"CreateSymbolicLink return code: " + Ok),
                     Create(L"Success: link is created"),
                     Create(L"Processing: symlink = C:\\links\\two, target = C:\\missing"),
                     Create(L"Target File or Directory does not exist: C:\\missing"),
                     Create(L"Failed: failed to create link"),
                     Create(L"Processing: symlink = C:\\links\\three.txt, target = C:\\file.txt"),
                     Create(L"File Link"), Create(L"CreateSymbolicLink return code: " + Ok),
                     Create(L"Success: link is created")}));
    EXPECT_EQ(LinkTarget("links/one"), Posix("data"));
    EXPECT_FALSE(Exists("links/two"));
    EXPECT_EQ(LinkTarget("links/three.txt"), Posix("file.txt"));
}

TEST_F(DeferredActionTest, HandWrittenListIsWalkedChildByChild) {
    MakeDirectory("data");
    // Whitespace does not count; a comment, a text and a processing
    // instruction are children that cannot be entries; element names and
    // extra attributes do not matter; an entry without a target is skipped.
    const std::wstring data =
        L"<list>\n"
        L"  <!-- written by hand -->\n"
        L"  <link extra=\"x\" target=\"C:\\data\" symlink=\"C:\\one\"/>\n"
        L"  <entry symlink=\"C:\\two\"/>\n"
        L"  loose text\n"
        L"  <?note keep?>\n"
        L"  <entry symlink=\"C:\\three\" target=\"\"/>\n"
        L"</list>\n";
    EXPECT_EQ(Run(CreateLinks, data),
              (Lines{Create(L"Starting..."), Create(L"Processing data: "), Create(data),
                     Create(L"Failed: entry 1 is not an element"),
                     Create(L"Processing: symlink = C:\\one, target = C:\\data"),
                     Create(L"Directory Link"), Create(L"CreateSymbolicLink return code: " + Ok),
                     Create(L"Success: link is created"),
                     Create(L"Failed: entry 3 has no attribute target"),
                     Create(L"Failed: entry 4 is not an element"),
                     Create(L"Failed: entry 5 is not an element"),
                     Create(L"Processing: symlink = C:\\three, target = "),
                     Create(L"Target File or Directory does not exist: "),
                     Create(L"Failed: failed to create link")}));
    EXPECT_EQ(LinkTarget("one"), Posix("data"));
}

// Run with administrator rights, the actions neither create nor remove
// through a link that an ordinary user made (C:\ProgramData\Vendor, say,
// made a junction to System32 before the installation); run as the user,
// they follow it.
TEST_F(DeferredActionTest, AnElevatedActionDoesNotFollowALinkAUserMade) {
    MakeDirectory("data");
    MakeDirectory("ProgramData");
    MakeDirectory("System32");
    MakeDirectory("System32/sub");
    ASSERT_EQ(symlink((Posix("data") + "/").c_str(), Posix("System32/sub/old").c_str()), 0);
    MakeUserOwnedLink("ProgramData/Vendor", "System32");
    const std::wstring create =
        L"<links><entry symlink=\"C:\\ProgramData\\Vendor\\app\" target=\"C:\\data\"/></links>";
    const std::wstring remove =
        testsupport::LinkListText({{L"C:\\ProgramData\\Vendor\\sub\\old", L"C:\\gone"}});
    const std::wstring refusal =
        L"Error: Not following C:\\ProgramData\\Vendor: a link or junction owned by " +
        standin::FromUtf8(standin::kOrdinaryUserSid) +
        L", not by SYSTEM, Administrators or TrustedInstaller";
    EXPECT_EQ(
        Run(CreateLinks, create),
        (Lines{Create(L"Starting..."), Create(L"Processing data: "), Create(create),
               Create(L"Processing: symlink = C:\\ProgramData\\Vendor\\app, target = C:\\data"),
               Create(refusal), Create(L"Failed: failed to create link")}));
    EXPECT_EQ(Run(RemoveLinks, remove),
              (Lines{Remove(L"Starting..."), Remove(L"Processing data: "), Remove(remove),
                     Remove(L"Processing: symlink = C:\\ProgramData\\Vendor\\sub\\old, target = "
                            L"C:\\gone, re_target = , exclude = "),
                     Remove(refusal), Remove(L"Failed: failed to remove link")}));
    EXPECT_FALSE(Exists("System32/app"));
    EXPECT_EQ(LinkTarget("System32/sub/old"), Posix("data"));

    standin::SetActionElevated(false);
    EXPECT_EQ(Run(CreateLinks, create).back(), Create(L"Success: link is created"));
    EXPECT_EQ(Run(RemoveLinks, remove).back(), Remove(L"Success: link is removed"));
    EXPECT_EQ(LinkTarget("System32/app"), Posix("data"));
    EXPECT_FALSE(Exists("System32/sub"));
}

TEST_F(DeferredActionTest, RemoveLinksNeedsAllFourAttributes) {
    const std::wstring data =
        L"<links><entry symlink=\"C:\\l\" target=\"C:\\t\" re_target=\"1\"/></links>";
    EXPECT_EQ(Run(RemoveLinks, data),
              (Lines{Remove(L"Starting..."), Remove(L"Processing data: "), Remove(data),
                     Remove(L"Failed: entry 1 has no attribute exclude")}));
}

TEST_F(DeferredActionTest, RemoveLinksKeepsLinksWhoseTargetDirectoryExists) {
    MakeDirectory("data");
    MakeDirectory("links");
    MakeDirectory("links/deep");
    MakeDirectory("keep");
    MakeFile("keep/other.txt");
    MakeFile("file.txt");
    ASSERT_EQ(symlink(Posix("data").c_str(), Posix("links/kept").c_str()), 0);
    // Made by CreateLinks, so that the stand-in knows their kind.
    const std::wstring setup =
        L"<links>"
        L"<entry symlink=\"C:\\links\\deep\\gone\" target=\"C:\\gone\"/>"
        L"<entry symlink=\"C:\\keep\\file\" target=\"C:\\file.txt\"/>"
        L"</links>";
    MakeDirectory("gone");
    Run(CreateLinks, setup);
    ASSERT_EQ(rmdir(Posix("gone").c_str()), 0);
    ASSERT_EQ(LinkTarget("links/deep/gone"), Posix("gone"));

    const std::wstring data =
        testsupport::LinkListText({{L"C:\\links\\kept", L"C:\\data", L"1", L"a|b"},
                                   {L"C:\\real", L"C:\\gone"},
                                   {L"C:\\links\\deep\\gone", L"C:\\gone"},
                                   {L"C:\\keep\\file", L"C:\\file.txt"},
                                   {L"C:\\nothing", L"C:\\gone"}});
    MakeFile("real");
    EXPECT_EQ(
        Run(RemoveLinks, data),
        (Lines{
            Remove(L"Starting..."), Remove(L"Processing data: "), Remove(data),
            Remove(L"Processing: symlink = C:\\links\\kept, target = C:\\data, "
                   L"re_target = 1, exclude = a|b"),
            Remove(L"Target Directory exists: C:\\data"),
            Remove(L"Processing: symlink = C:\\real, target = C:\\gone, re_target = , exclude = "),
            Remove(
                L"Error: Can not remove link because Link path is a real File or Directory: C:\\real"),
            Remove(L"Failed: failed to remove link"),
            Remove(L"Processing: symlink = C:\\links\\deep\\gone, target = C:\\gone, "
                   L"re_target = , exclude = "),
            Remove(L"Removing link: C:\\links\\deep\\gone"),
            Remove(L"RemoveDirectory return code: " + Ok),
            Remove(L"Remove Path: removed directory: C:\\links\\deep"),
            Remove(L"Success: link is removed"),
            // A link to a file goes although its target is there.
            Remove(L"Processing: symlink = C:\\keep\\file, target = C:\\file.txt, "
                   L"re_target = , exclude = "),
            Remove(L"Removing link: C:\\keep\\file"), Remove(L"DeleteFile return code: " + Ok),
            Remove(L"Success: link is removed"),
            Remove(
                L"Processing: symlink = C:\\nothing, target = C:\\gone, re_target = , exclude = "),
            Remove(L"Link does not exist."), Remove(L"Success: link is removed")}));
    EXPECT_EQ(LinkTarget("links/kept"), Posix("data"));
    EXPECT_TRUE(Exists("real"));
    EXPECT_FALSE(Exists("links/deep"));
    EXPECT_TRUE(Exists("links"));
    EXPECT_FALSE(Exists("keep/file"));
    EXPECT_TRUE(Exists("keep/other.txt"));
}

// A target whose attributes cannot be read (access denied) may well be there:
// neither removal nor re-targeting takes it as gone, and the link stays.
TEST_F(DeferredActionTest, ATargetThatCannotBeReadKeepsItsLink) {
    MakeDirectory("apps");
    MakeDirectory("apps/app 1.0");
    MakeDirectory("apps/app 2.0");
    Run(CreateLinks,
        L"<links><entry symlink=\"C:\\current\" target=\"C:\\apps\\app 1.0\"/></links>");
    const std::wstring data =
        testsupport::LinkListText({{L"C:\\current", L"C:\\apps\\app 1.0", L"1"}});
    const struct {
        Action action;
        const wchar_t* prefix;
        const wchar_t* outcome;
    } cases[] = {
        {RemoveLinks, L"Tessaline:RemoveLinks: ", L"Failed: failed to remove link"},
        {ReTargetLinks, L"Tessaline:ReTargetLinks: ", L"Failed: failed to create (Re-Target) link"},
    };
    for (const auto& c : cases) {
        standin::InjectFault("GetFileAttributesW", 1, ERROR_ACCESS_DENIED);
        const Lines log = Run(c.action, data);
        standin::ClearFaults();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(Lines(log.end() - 2, log.end()),
                  (Lines{c.prefix + std::wstring(
                                        L"Error: Can not read the attributes of C:\\apps\\app 1.0: "
                                        L"Access is denied.\r\n"),
                         c.prefix + std::wstring(c.outcome)}));
        EXPECT_EQ(LinkTarget("current"), Posix("apps/app 1.0"));
    }
}

// A relative target is where the link reaches it, from the link's directory.
TEST_F(DeferredActionTest, RemoveLinksReadsARelativeTargetFromTheLinksDirectory) {
    MakeDirectory("apps");
    MakeDirectory("apps/app");
    MakeDirectory("links");
    const std::wstring data =
        testsupport::LinkListText({{L"C:\\links\\current", L"..\\apps\\app"}});
    Run(CreateLinks, data);
    ASSERT_EQ(LinkTarget("links/current"), "../apps/app");
    EXPECT_EQ(Run(RemoveLinks, data).back(), Remove(L"Target Directory exists: ..\\apps\\app"));
    ASSERT_EQ(rmdir(Posix("apps/app").c_str()), 0);
    EXPECT_EQ(Run(RemoveLinks, data).back(), Remove(L"Success: link is removed"));
    EXPECT_FALSE(Exists("links/current"));
}

// Paths are read as Windows reads them, ".." after a level that is not
// there (or no longer is: the climb after the first entry takes "sub")
// included. Each link is removed where its text leads, and the log says so.
TEST_F(DeferredActionTest, RemoveLinksRemovesEachLinkWhereItsFullPathLeads) {
    MakeDirectory("apps");
    MakeDirectory("links/sub");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\links\\sub\\first", L"C:\\apps\\gone", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\links\\second", L"C:\\apps\\gone", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\links\\third", L"C:\\apps\\gone", 1));
    const std::wstring data =
        testsupport::LinkListText({{L"C:\\links\\sub\\first", L"C:\\apps\\gone"},
                                   {L"C:\\links\\sub\\..\\second", L"C:\\apps\\gone"},
                                   {L"C:\\links\\nothere\\..\\third", L"C:\\apps\\gone"}});
    const Lines log = Run(RemoveLinks, data);
    const Lines second = {
        Remove(L"Processing: symlink = C:\\links\\sub\\..\\second, target = C:\\apps\\gone, "
               L"re_target = , exclude = "),
        Remove(L"Full path of C:\\links\\sub\\..\\second: C:\\links\\second"),
        Remove(L"Removing link: C:\\links\\sub\\..\\second"),
        Remove(L"RemoveDirectory return code: " + Ok), Remove(L"Success: link is removed")};
    const auto at = std::search(log.begin(), log.end(), second.begin(), second.end());
    EXPECT_NE(at, log.end()) << "the second entry's lines";
    EXPECT_EQ(log.back(), Remove(L"Success: link is removed"));
    EXPECT_EQ(std::count(log.begin(), log.end(), Remove(L"Link does not exist.")), 0);
    // The climb after the last link takes "links" too: nothing is left.
    EXPECT_FALSE(Exists("links"));
    EXPECT_TRUE(Exists("apps"));
}

// A share takes links like a drive: made, re-targeted, removed, and its
// root never taken by the climb.
TEST_F(DeferredActionTest, LinksOnAShareAreMadeReTargetedAndRemoved) {
    MakeDirectory("share");
    MakeDirectory("share/Apps");
    MakeDirectory("share/Apps/App 1.2");
    MakeDirectory("share/Apps/App 1.3");
    ASSERT_TRUE(standin::MapShare(L"\\\\server\\apps", Posix("share")));
    const std::wstring data = testsupport::LinkListText(
        {{L"\\\\server\\apps\\current", L"\\\\server\\apps\\Apps\\App 1.2", L"1"}});
    EXPECT_EQ(Run(CreateLinks, data).back(), Create(L"Success: link is created"));
    ASSERT_EQ(rmdir(Posix("share/Apps/App 1.2").c_str()), 0);
    SessionHandle reTarget(standin::CreateDeferredSession(data));
    EXPECT_EQ(ReTargetLinks(reTarget.Get()), 0u);
    EXPECT_EQ(reTarget.Log().back(),
              L"Tessaline:ReTargetLinks: Success: link is created. Re-Targeted");
    EXPECT_EQ(LinkTarget("share/current"), Posix("share/Apps/App 1.3"));
    EXPECT_EQ(Run(RemoveLinks, data).back(), Remove(L"Success: link is removed"));
    EXPECT_FALSE(Exists("share/current"));
    EXPECT_TRUE(Exists("share"));
}

// A value the document cannot give never reads as a missing one: a hidden
// value missed would be shown, a setting missed would change the run, an
// entry's level that stood before missed would let a removal climb too far.
// The walk ends at the read that failed, with the line of a list that
// cannot be read, and nothing after it is changed.
TEST_F(DeferredActionTest, AnAttributeTheDocumentCannotGiveEndsTheWalk) {
    MakeDirectory("data");
    const std::wstring data = testsupport::LinkListText(
        {{L"C:\\links\\one", L"C:\\data"}, {L"C:\\links\\p@ss", L"C:\\data"}},
        L"<links hidden1=\"p@ss\">");
    const Lines clean = Run(CreateLinks, data);
    ASSERT_EQ(clean.size(), 11u);
    const std::wstring shownData = clean[2];
    ASSERT_EQ(shownData.find(L"p@ss"), std::wstring::npos);
    const Lines firstEntry(clean.begin() + 3, clean.begin() + 7);
    const std::wstring failed = Create(L"Failed: failed to read the entries of the link list");

    // The reads in their order: hidden1 and hidden2, the ten settings of the
    // root, then symlink, target and existing of each entry.
    const struct {
        unsigned failingRead;
        bool dataShown;
        bool firstEntryMade;
    } cases[] = {
        {1, false, false}, {2, false, false},  // which values are hidden
        {3, true, false},  {9, true, false},   // the run's key, the steered flag
        {13, true, false}, {15, true, false},  // the first entry's link, its level
        {16, true, true},  {18, true, true},   // the second entry's
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Posix("links"));
        standin::InjectFault("IXMLDOMNamedNodeMap::getNamedItem", c.failingRead, 0);
        const Lines log = Run(CreateLinks, data);
        standin::ClearFaults();
        Lines expected = {Create(L"Starting..."), Create(L"Processing data: ")};
        if (c.dataShown)
            expected.push_back(shownData);
        if (c.firstEntryMade)
            expected.insert(expected.end(), firstEntry.begin(), firstEntry.end());
        expected.push_back(failed);
        EXPECT_EQ(log, expected) << c.failingRead;
        for (const std::wstring& line : log)
            EXPECT_EQ(line.find(L"p@ss"), std::wstring::npos) << c.failingRead;
        EXPECT_EQ(Exists("links/one"), c.firstEntryMade) << c.failingRead;
    }
}

TEST_F(DeferredActionTest, OutOfMemoryIsCaughtAtTheExport) {
    const std::wstring data = L"<links><entry symlink=\"C:\\l\" target=\"C:\\t\"/></links>";
    standin::InjectFault("IXMLDOMDocument::loadXML", 1, 0, standin::FaultKind::ThrowBadAlloc);
    // The list is not shown: which of its values are hidden is not known.
    EXPECT_EQ(Run(CreateLinks, data), (Lines{Create(L"Starting..."), Create(L"Processing data: "),
                                             Create(L"Failed: out of memory")}));
}

}  // namespace
