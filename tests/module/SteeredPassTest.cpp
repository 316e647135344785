// A repair, a modify or an uninstallation that a user without
// administrator rights starts runs the deferred actions with the
// installer's rights over a list formatted with that user's environment:
// such a pass acts only on the links the product's record remembers, as
// they were made.
#include <fstream>

#include "RunFixture.h"
#include "linkops/StateLines.h"

namespace {

const std::wstring Create = L"Tessaline:CreateLinks: ";
const std::wstring ReTarget = L"Tessaline:ReTargetLinks: ";
const std::wstring Remove = L"Tessaline:RemoveLinks: ";
const std::wstring NotActedOn =
    L"Not acted on: a user without administrator rights started this pass, ";

const std::wstring App = L"C:\\Program Files\\Demo\\App 1.2";
// The link as an administrator's installation made it.
const ListEntry Current = {L"C:\\Program Files\\Demo\\current", App, L"C:\\Program Files"};

class SteeredPass : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        MakeDirectory("Program Files/Demo/App 1.2");
        Install();
    }
    void Install() {
        RunAs(CreateLinks, {Current}, true, false);
        ASSERT_EQ(TargetOf(Current.symlink), Posix(App));
    }
    // Runs `action` on `entries`, each re-targetable, in a run of its own:
    // the script, then the commit.
    Lines RunAs(Action action, const std::vector<ListEntry>& entries, bool first, bool steered) {
        RunRoot root;
        root.run = L"{00000000-0000-4000-8000-00000000000" + std::to_wstring(++runs) + L"}";
        root.first = first;
        root.steered = steered;
        root.folders = L"C:\\Program Files\\";
        std::wstring list = ListText(root, entries);
        for (size_t at = 0; (at = list.find(L"re_target=\"\"", at)) != std::wstring::npos;)
            list.insert(at += 11, L"1");
        const Lines log = Run(action, list);
        Run(action, list, standin::ScriptPart::Commit);
        return log;
    }

    unsigned runs = 0;
};

// A row whose link path or target formats otherwise in a pass a user
// started (an environment variable of that user's, a property the user may
// set) is logged with both texts and not acted on: the link stays as the
// installation made it, and nothing is made where the user pointed. The
// same rows in a pass an administrator started are acted on as before.
TEST_F(SteeredPass, ARowThatFormatsOtherwiseIsNotActedOn) {
    const std::wstring moved = L"C:\\ProgramData\\Evil\\current";
    const std::wstring system = L"C:\\Windows\\System32";
    const std::wstring userApps = L"C:\\Users\\User\\Apps\\App 1.0";
    struct Case {
        const char* name;
        Action action;
        ListEntry entry;
        std::vector<std::wstring> lines;  // a steered pass's lines
        std::wstring madeAt;              // where an administrator's pass makes a link
        std::wstring pointsAt;            // and what it points at
    } cases[] = {
        {"link path moved",
         CreateLinks,
         {moved, App, L"C:\\"},
         {Create + NotActedOn + L"and the product's record holds no link at " + moved,
          Create + L"Left as it was made, its row names another link in this pass: symlink = " +
              Current.symlink + L", target = " + App},
         moved,
         App},
        {"target moved",
         CreateLinks,
         {Current.symlink, system, Current.existing},
         {Create + NotActedOn + L"and the target differs from the one the link was made from: " +
          Current.symlink + L": made from " + App + L", now " + system},
         Current.symlink,
         system},
        {"re-target search moved",
         ReTargetLinks,
         {Current.symlink, userApps, Current.existing},
         {ReTarget + NotActedOn + L"and the target differs from the one the link was made from: " +
          Current.symlink + L": made from " + App + L", now " + userApps},
         Current.symlink,
         L"C:\\Users\\User\\Apps\\App 9.9"},
    };
    for (const Case& c : cases) {
        for (const bool steered : {true, false}) {
            ClearDrive();
            runs = 0;
            MakeDirectory("Program Files/Demo/App 1.2");
            MakeDirectory("Windows/System32");
            MakeDirectory("ProgramData");
            MakeDirectory("Users/User/Apps/App 9.9");
            Install();

            const Lines log = RunAs(c.action, {c.entry}, false, steered);
            if (steered) {
                for (const std::wstring& line : c.lines)
                    EXPECT_TRUE(Holds(log, line)) << c.name << ": " << standin::ToUtf8(line);
                EXPECT_EQ(TargetOf(Current.symlink), Posix(App)) << c.name;
                EXPECT_FALSE(Exists("ProgramData/Evil")) << c.name;
            } else {
                EXPECT_EQ(TargetOf(c.madeAt), Posix(c.pointsAt)) << c.name << ", administrator";
            }
        }
    }
}

// The rows that format as at installation are acted on as ever: a steered
// repair makes again a link deleted by hand.
TEST_F(SteeredPass, ARepairStillMakesTheRememberedLinkAgain) {
    ASSERT_EQ(unlink(Posix(Current.symlink).c_str()), 0);
    const Lines log = RunAs(CreateLinks, {Current}, false, true);
    EXPECT_EQ(TargetOf(Current.symlink), Posix(App));
    EXPECT_TRUE(Holds(log, Create + L"Success: link is created"));
}

// An uninstallation a user started removes the links as they were made, and
// nothing at the place a changed row now names: a link an administrator
// made there stays.
TEST_F(SteeredPass, AnUninstallationRemovesTheLinksAsTheyWereMade) {
    const std::wstring other = L"C:\\Program Files\\Other\\current";
    MakeDirectory("Program Files/Other");
    MakeLink(other, App, true);
    ASSERT_EQ(rmdir(Posix("Program Files/Demo/App 1.2").c_str()), 0);  // the files went

    const Lines log = RunAs(RemoveLinks, {{other, App, L"C:\\Program Files"}}, false, true);
    EXPECT_TRUE(
        Holds(log, Remove + NotActedOn + L"and the product's record holds no link at " + other));
    EXPECT_EQ(TargetOf(other), Posix(App)) << "not the product's link";
    EXPECT_FALSE(Exists("Program Files/Demo")) << "the remembered link went, with its folder";
    EXPECT_EQ(StateFiles(), std::vector<std::string>{});
}

// A record written before it kept the target each link's list named reads
// as made from the target the link points at: a steered repair acts on the
// row that still names it, and leaves the link when the row names another.
TEST_F(SteeredPass, ARecordWithoutListedTargetsReadsAsMadeFromTheirTargets) {
    const std::string record =
        linkops::EncodeStateRecord({L"tessaline-record", L"1"}) +
        linkops::EncodeStateRecord({L"link", Current.symlink, App, L"directory", Current.existing,
                                    L"{11111111-0000-4000-8000-000000000000}"});
    const std::string file = Posix(
        std::string("Windows/Installer/Tessaline/{AAAAAAAA-0000-4000-8000-000000000000}.record"));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << record;
    ASSERT_EQ(unlink(Posix(Current.symlink).c_str()), 0);

    const Lines repaired = RunAs(CreateLinks, {Current}, false, true);
    EXPECT_EQ(TargetOf(Current.symlink), Posix(App));
    EXPECT_TRUE(Holds(repaired, Create + L"Success: link is created"));

    MakeDirectory("Windows/System32");
    const std::wstring system = L"C:\\Windows\\System32";
    const Lines steered =
        RunAs(CreateLinks, {{Current.symlink, system, Current.existing}}, false, true);
    EXPECT_TRUE(Holds(steered, Create + NotActedOn +
                                   L"and the target differs from the one the link was made from: " +
                                   Current.symlink + L": made from " + App + L", now " + system));
    EXPECT_EQ(TargetOf(Current.symlink), Posix(App));
}

}  // namespace
