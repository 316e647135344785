// The record of the links a product made: what an uninstallation or a new
// version takes away when the table no longer yields it, how far the climb
// of emptied directories goes, and removal whatever the order of the list.
#include <fstream>

#include "RunFixture.h"

namespace {

const std::wstring Create = L"Tessaline:CreateLinks: ";
const std::wstring Remove = L"Tessaline:RemoveLinks: ";
const std::wstring Product = L"{11111111-0000-4000-8000-000000000000}";
const std::wstring NextVersion = L"{22222222-0000-4000-8000-000000000000}";

class RememberedLinks : public RunTest {
protected:
    // Runs `action` on `entries` as product `product` in its own run:
    // the script, then the commit.
    Lines RunAs(Action action, const std::vector<ListEntry>& entries,
                const std::wstring& product = Product, bool first = true,
                const std::wstring& replaces = L"") {
        RunRoot root;
        root.replaces = replaces;
        root.run = L"{00000000-0000-4000-8000-00000000000" + std::to_wstring(++runs) + L"}";
        root.product = product;
        root.first = first;
        root.folders = L"C:\\Program Files\\|C:\\Users\\User\\Documents\\";
        const std::wstring list = ListText(root, entries);
        const Lines log = Run(action, list);
        Run(action, list, standin::ScriptPart::Commit);
        return log;
    }
    std::string Record() const {
        std::ifstream file(
            Posix(std::string("Windows/Installer/Tessaline/{AAAAAAAA-0000-4000-8000-000000000000}"
                              ".record")));
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    unsigned runs = 0;
};

const ListEntry Kept = {L"C:\\Program Files\\Demo\\current", L"C:\\Program Files\\Demo\\app",
                        L"C:\\Program Files"};
const ListEntry Desktop = {L"C:\\Program Files\\Demo\\links\\desktop",
                           L"C:\\Program Files\\Demo\\app", L"C:\\Program Files"};

// A link made under a condition that no longer holds (a property given on
// the command line at installation, say) is not in the uninstallation's
// list: it goes all the same, with the folders made for it, and the record
// goes once it remembers nothing. Before, the link was left behind.
TEST_F(RememberedLinks, AnUninstallationTakesTheLinksTheTableNoLongerYields) {
    MakeDirectory("Program Files/Demo/app");
    RunAs(CreateLinks, {Kept, Desktop});
    ASSERT_NE(Record(), "");
    ASSERT_EQ(rmdir(Posix("Program Files/Demo/app").c_str()), 0);  // the files went

    const Lines log = RunAs(RemoveLinks, {Kept});
    EXPECT_TRUE(Holds(log, Remove + L"Processing a remembered link the list no longer holds: "
                                    L"symlink = C:\\Program Files\\Demo\\links\\desktop, "
                                    L"target = C:\\Program Files\\Demo\\app"));
    EXPECT_FALSE(Exists("Program Files/Demo")) << "the levels below Program Files came with it";
    EXPECT_TRUE(Exists("Program Files"));
    EXPECT_EQ(StateFiles(), std::vector<std::string>{});
}

// A remembered link that points elsewhere now, or a file in its place, is
// not the product's any more: it stays, and the record forgets it.
TEST_F(RememberedLinks, ALinkThatChangedSinceItWasMadeStays) {
    MakeDirectory("Program Files/Demo/app");
    MakeDirectory("Program Files/Other");
    RunAs(CreateLinks, {Kept, Desktop});
    ASSERT_EQ(unlink(Posix("Program Files/Demo/links/desktop").c_str()), 0);
    MakeLink(Desktop.symlink, L"C:\\Program Files\\Other", true);

    const Lines log = RunAs(RemoveLinks, {Kept});
    EXPECT_TRUE(
        Holds(log, Remove + L"The link changed since it was made, it stays: " + Desktop.symlink));
    EXPECT_EQ(TargetOf(Desktop.symlink), Posix(L"C:\\Program Files\\Other"));
    EXPECT_TRUE(Holds(log, Remove + L"Target Directory exists: C:\\Program Files\\Demo\\app"));
    EXPECT_EQ(StateFiles(), std::vector<std::string>{}) << "the product is gone: nothing is kept";
}

// The climb of emptied directories stops at the level that stood before the
// product made the link: a user's empty folder stays, and so does a
// standard folder the installation made, while the folders that came with
// the product go. Before, the climb took the user's Desktop and Documents.
TEST_F(RememberedLinks, TheClimbStopsWhereThePathStoodBeforeTheProduct) {
    MakeDirectory("Users/User/Desktop");  // empty, the user's
    MakeDirectory("Program Files/Demo/app");
    const std::wstring app = L"C:\\Program Files\\Demo\\app";
    const std::vector<ListEntry> links = {
        {L"C:\\Users\\User\\Desktop\\app", app, L"C:\\Users\\User\\Desktop"},
        {L"C:\\Users\\User\\Documents\\Demo\\app", app, L"C:\\Users\\User"},
        {L"C:\\Program Files\\Demo\\links\\app", app, L"C:\\Program Files"},
    };
    RunAs(CreateLinks, links);
    ASSERT_TRUE(Exists("Users/User/Documents/Demo/app"));
    ASSERT_EQ(rmdir(Posix("Program Files/Demo/app").c_str()), 0);

    RunAs(RemoveLinks, links);
    EXPECT_TRUE(Exists("Users/User/Desktop"));
    EXPECT_FALSE(Exists("Users/User/Desktop/app"));
    EXPECT_TRUE(Exists("Users/User/Documents")) << "a standard folder stays";
    EXPECT_FALSE(Exists("Users/User/Documents/Demo"));
    EXPECT_FALSE(Exists("Program Files/Demo"));
    EXPECT_TRUE(Exists("Program Files"));
}

// A new version installed in a major upgrade (a first installation of
// another product of the family, which replaces the older one) takes the
// links the older one made that its own list no longer holds, and makes its
// own its links at the same paths; the older product's removal, should it
// run, leaves those alone.
TEST_F(RememberedLinks, ANewVersionTakesTheLinksItsListNoLongerHolds) {
    MakeDirectory("Program Files/Demo/app");
    RunAs(CreateLinks, {Kept, Desktop});

    const Lines upgrade = RunAs(CreateLinks, {Kept}, NextVersion, true, Product);
    EXPECT_TRUE(Holds(upgrade, Create + L"Processing a remembered link the list no longer holds: "
                                        L"symlink = C:\\Program Files\\Demo\\links\\desktop, "
                                        L"target = C:\\Program Files\\Demo\\app"));
    EXPECT_FALSE(Exists("Program Files/Demo/links")) << "the dropped link and its folder went";
    EXPECT_TRUE(Exists("Program Files/Demo/current"));

    ASSERT_EQ(rmdir(Posix("Program Files/Demo/app").c_str()), 0);
    const Lines oldRemoval = RunAs(RemoveLinks, {Kept, Desktop});
    EXPECT_TRUE(Holds(oldRemoval,
                      Remove + L"Another product made the link since, it stays: " + Kept.symlink));
    EXPECT_TRUE(Exists("Program Files/Demo/current"));

    RunAs(RemoveLinks, {Kept}, NextVersion);
    EXPECT_FALSE(Exists("Program Files/Demo"));
    EXPECT_EQ(StateFiles(), std::vector<std::string>{});
}

// A product of the family installed beside another (it replaces none) takes
// none of the other's links.
TEST_F(RememberedLinks, AProductBesideAnotherOfItsFamilyLeavesItsLinks) {
    MakeDirectory("Program Files/Demo/app");
    RunAs(CreateLinks, {Kept, Desktop});
    RunAs(CreateLinks, {}, NextVersion);
    EXPECT_TRUE(Exists("Program Files/Demo/links/desktop"));
    EXPECT_TRUE(Exists("Program Files/Demo/current"));
}

// A repair or a minor upgrade (not a first installation) keeps the links
// its list lacks: the user chose them at installation.
TEST_F(RememberedLinks, ARepairKeepsTheLinksItsListLacks) {
    MakeDirectory("Program Files/Demo/app");
    RunAs(CreateLinks, {Kept, Desktop});
    RunAs(CreateLinks, {Kept}, Product, false);
    EXPECT_TRUE(Exists("Program Files/Demo/links/desktop"));
    EXPECT_NE(Record().find("desktop"), std::string::npos) << "still remembered";
}

// A directory link whose target goes with another link of the same list
// (removed, and the climb takes its emptied folder) goes in the same pass,
// whichever comes first. Before, the first of the two was kept and left
// pointing at nothing.
TEST_F(RememberedLinks, RemovalDoesNotDependOnTheOrderOfTheList) {
    const ListEntry outer = {L"C:\\links\\data", L"C:\\app\\data", L""};
    const ListEntry inner = {L"C:\\app\\data\\cache", L"C:\\gone", L""};
    for (const bool innerFirst : {false, true}) {
        ClearDrive();
        MakeDirectory("app/data");
        MakeDirectory("links");
        MakeFile("links/keep.txt");
        MakeLink(outer.symlink, outer.target, true);
        MakeLink(inner.symlink, inner.target, true);
        const std::vector<ListEntry> list = innerFirst ? std::vector<ListEntry>{inner, outer}
                                                       : std::vector<ListEntry>{outer, inner};
        RunAs(RemoveLinks, list);
        EXPECT_FALSE(Exists("links/data")) << "inner first: " << innerFirst;
        EXPECT_FALSE(Exists("app")) << "inner first: " << innerFirst;
    }
}

}  // namespace
