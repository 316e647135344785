// Whole lives of a package's links in the simulator, the trees checked at
// each step: nothing of the package left after an uninstallation, nothing
// that was there before lost after a rollback, and the user's folders and
// the standard ones untouched.
#include <gtest/gtest.h>

#include <filesystem>

#include "SimFixture.h"

namespace {

namespace fs = std::filesystem;
using simtest::PackageSpec;
using simtest::SimFixture;
using Lines = std::vector<std::string>;

const Lines kNothingOfThePackage = {"Program Files (x86)/"};

class LinkLives : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        fs::create_directories(drive + "/Program Files (x86)");
    }
    // Sequences `action` at `number`, in place of where the package has it.
    static void Resequence(PackageSpec& spec, const std::string& action, int number) {
        for (auto& row : spec.sequence)
            if (row.action == action)
                row.sequence = number;
    }
    void AddRow(PackageSpec& spec, const std::string& action, int number) const {
        spec.sequence.push_back({action, "", number});
    }
};

// A directory link to a folder the package makes with CreateFolder: the
// folder goes only with RemoveFolders, so the removal must come after it.
// Before it, the link is kept while its target is there, and the summary and
// --strict say so.
TEST_F(LinkLives, ALinkToACreatedFolderGoesWithTheRemovalAfterRemoveFolders) {
    const struct {
        int removal;  // RemoveSymbolicLinks' sequence number
        int strictStatus;
        const char* summary;
        bool linkLeft;
    } cases[] = {
        {3601, 0,
         "tessaline-sim: links made 0, removed 3, re-targeted 0, failed 0; rows skipped 1\n",
         false},
        {3501, 3,
         "tessaline-sim: links made 0, removed 2, re-targeted 0, failed 0; rows skipped 1; "
         "links kept 1 (target directory exists 1)\n",
         true},
    };
    for (const auto& c : cases) {
        fs::remove_all(drive + "/Program Files (x86)/Demo");
        PackageSpec spec;
        spec.directories.push_back({"DATADIR", "INSTALLDIR", "data"});
        spec.createFolders = {{"DATADIR", "Readme"}};
        AddRow(spec, "RemoveFolders", 3600);
        AddRow(spec, "CreateFolders", 3700);
        Resequence(spec, "RemoveSymbolicLinks", c.removal);
        spec.links.push_back({"DataLink", "[INSTALLDIR]links\\data", "[DATADIR]", "", "", ""});
        WritePackage(spec);
        ASSERT_EQ(Run({}), 0) << err;
        ASSERT_TRUE(IsLink("links/data")) << out;

        EXPECT_EQ(Run({"--uninstall", "--strict"}), c.strictStatus) << out;
        EXPECT_EQ(err, c.summary) << c.removal;
        EXPECT_EQ(IsLink("links/data"), c.linkLeft) << c.removal;
        if (!c.linkLeft) {
            EXPECT_EQ(Tree(), kNothingOfThePackage) << out;
            EXPECT_EQ(StateFiles(), Lines{}) << "journals committed, the record gone";
        }
    }
}

// A failed first installation over earlier links (one of them to a target
// that is missing) leaves them, and everything else, as it was.
TEST_F(LinkLives, AFailedInstallationOverEarlierLinksLeavesTheTreeAsItWas) {
    MakeDirectory("Other/App 0.9");
    fs::create_directories(InstallPath("docs"));
    fs::create_directory_symlink(drive + "/Other/App 0.9/", InstallPath("current"));
    fs::create_symlink(drive + "/Other/gone.txt", InstallPath("docs/readme.txt"));
    fs::create_directories(drive + "/Users/Public/Desktop");  // the user's, empty
    const Lines before = Tree();
    WritePackage(PackageSpec());

    ASSERT_EQ(Run({"--rollback"}), 0) << err;
    EXPECT_TRUE(Printed("Tessaline:CreateLinks: Success: link is created")) << out;
    EXPECT_EQ(Tree(), before) << out;
    EXPECT_EQ(StateFiles(), Lines{}) << "the rollback took its journal and the record away";
}

// A row whose condition was true at installation (a property on the command
// line) and is false at the uninstallation: the link goes all the same, also
// when no row of the table yields a link then.
TEST_F(LinkLives, ALinkMadeUnderACommandLinePropertyGoesWithoutIt) {
    for (const bool alone : {false, true}) {
        fs::remove_all(drive + "/Program Files (x86)/Demo");
        PackageSpec spec;
        if (alone)
            spec.links.clear();
        spec.links.push_back({"DesktopLink", "[INSTALLDIR]desktop\\app", "[APPSDIR]App 1.2",
                              "DESKTOP_LINK", "", ""});
        WritePackage(spec);
        ASSERT_EQ(Run({"--property", "DESKTOP_LINK=1"}), 0) << err;
        ASSERT_TRUE(IsLink("desktop/app"));

        EXPECT_EQ(Run({"--uninstall", "--strict"}), 0) << err << out;
        EXPECT_TRUE(
            Printed("Tessaline:RemoveLinks: Processing a remembered link the list no longer holds: "
                    "symlink = C:\\Program Files (x86)\\Demo\\desktop\\app, target = "
                    "C:\\Program Files (x86)\\Demo\\Apps\\App 1.2"))
            << out;
        EXPECT_EQ(Tree(), kNothingOfThePackage) << "alone: " << alone << "\n" << out;
    }
}

// A link into the common Desktop (a per-machine package's DesktopFolder),
// which was there and empty before, and one into the user's Documents
// folder, which the installation made: both folders stay when their links
// go.
TEST_F(LinkLives, TheUsersAndTheStandardFoldersStay) {
    fs::create_directories(drive + "/Users/Public/Desktop");
    PackageSpec spec;
    spec.links.push_back({"DesktopLink", "[DesktopFolder]Demo", "[APPSDIR]App 1.2", "", "", ""});
    spec.links.push_back({"DocumentsLink", "[PersonalFolder]Demo\\readme.txt",
                          "[INSTALLDIR]readme.txt", "", "", ""});
    WritePackage(spec);
    ASSERT_EQ(Run({}), 0) << err;
    ASSERT_TRUE(fs::is_symlink(drive + "/Users/Public/Desktop/Demo"));
    ASSERT_TRUE(fs::is_symlink(drive + "/Users/User/Documents/Demo/readme.txt"));

    ASSERT_EQ(Run({"--uninstall", "--strict"}), 0) << err << out;
    EXPECT_EQ(Tree(), (Lines{"Program Files (x86)/", "Users/", "Users/Public/",
                             "Users/Public/Desktop/", "Users/User/", "Users/User/Documents/"}))
        << out;
}

// A major upgrade whose new version no longer declares a link: the new
// version's installation takes it, whether the older product is removed
// before (early) or after (late); the older product's removal skips its
// links (UPGRADINGPRODUCTCODE). The new version's own removal then leaves
// nothing. Files are laid out by hand: the two versions share them. The
// simulator performs no FindRelatedProducts: the property it would set,
// naming the product the upgrade replaces, is given on the command line.
TEST_F(LinkLives, AMajorUpgradeTakesTheLinkTheNewVersionDropped) {
    const std::string upgradeCode = "{99999999-8888-7777-6666-555555555555}";
    PackageSpec older;
    older.properties.push_back({"UpgradeCode", upgradeCode});
    PackageSpec newer = older;
    newer.properties[0].second = "{22222222-3333-4444-5555-666666666666}";
    newer.links.erase(newer.links.begin() + 1);  // no docs\readme.txt
    newer.extraSql = {
        "CREATE TABLE `Upgrade` (`UpgradeCode` CHAR(38) NOT NULL, `VersionMax` CHAR(20), "
        "`Attributes` LONG NOT NULL, `ActionProperty` CHAR(72) NOT NULL PRIMARY KEY "
        "`UpgradeCode`, `ActionProperty`)",
        "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) "
        "VALUES ('" +
            upgradeCode + "', '2.0.0', 0, 'OLDPRODUCTFOUND')"};
    const std::vector<std::string> newInstallation = {
        "--no-files", "--property", "OLDPRODUCTFOUND=" + older.properties[0].second};
    const std::vector<std::string> oldRemoval = {
        "--uninstall", "--no-files", "--property",
        "UPGRADINGPRODUCTCODE={22222222-3333-4444-5555-666666666666}"};
    for (const bool early : {true, false}) {
        fs::remove_all(drive + "/Program Files (x86)/Demo");
        MakeProductTree();
        WritePackage(older);
        ASSERT_EQ(Run({"--no-files"}), 0) << err;
        ASSERT_TRUE(IsLink("docs/readme.txt"));
        if (early) {
            ASSERT_EQ(Run(oldRemoval), 0) << err;
            EXPECT_TRUE(IsLink("docs/readme.txt")) << "the older removal skips the links";
        }
        WritePackage(newer);
        ASSERT_EQ(Run(newInstallation), 0) << err;
        EXPECT_FALSE(Exists("docs")) << (early ? "early" : "late") << "\n" << out;
        EXPECT_TRUE(IsLink("current"));
        if (!early) {
            WritePackage(older);
            ASSERT_EQ(Run(oldRemoval), 0) << err;
            EXPECT_TRUE(IsLink("current"));
        }
        WritePackage(newer);
        ASSERT_EQ(Run({"--uninstall", "--strict"}), 0) << err << out;
        EXPECT_FALSE(Exists("current"));
        EXPECT_EQ(StateFiles(), Lines{}) << (early ? "early" : "late");
    }
}

// A repair that an ordinary user starts runs the actions elevated over a
// list formatted with that user's environment: a changed variable moves
// neither where the link is made nor what it points at (the link stays as
// the administrator's installation made it, and nothing is made where the
// user pointed), and a property such a user may not set does not reach the
// installation. The same repair started by an administrator follows the
// variables.
TEST_F(LinkLives, AChangedEnvironmentVariableCannotMoveAUserStartedRepair) {
    struct Variable {
        const char* name;
        ~Variable() { unsetenv(name); }
    } links{"TESSALINE_TEST_LINKS"}, app{"TESSALINE_TEST_APP"};
    PackageSpec spec;
    spec.links.push_back(
        {"EnvLink", "[%TESSALINE_TEST_LINKS]\\app", "[%TESSALINE_TEST_APP]", "", "1", ""});
    WritePackage(spec);
    setenv(links.name, "C:\\Program Files (x86)\\Demo\\links", 1);
    setenv(app.name, "C:\\Program Files (x86)\\Demo\\Apps\\App 1.2", 1);
    ASSERT_EQ(Run({}), 0) << err;
    ASSERT_TRUE(IsLink("links/app")) << out;

    fs::create_directories(drive + "/Users/Public/Evil");
    fs::create_directories(drive + "/Windows/System32");
    setenv(links.name, "C:\\Users\\Public\\Evil", 1);
    setenv(app.name, "C:\\Windows\\System32", 1);
    ASSERT_EQ(Run({"--repair", "--started-by-user", "--property", "INSTALLDIR=C:\\Windows\\"}), 0)
        << err;
    const std::string notActedOn =
        "Not acted on: a user without administrator rights started this pass, and the "
        "product's record holds no link at C:\\Users\\Public\\Evil\\app";
    EXPECT_TRUE(Printed("Tessaline:CreateLinks: " + notActedOn)) << out;
    EXPECT_TRUE(Printed("Tessaline:ReTargetLinks: " + notActedOn)) << out;
    EXPECT_TRUE(
        Printed("Tessaline:CreateLinks: Left as it was made, its row names another link "
                "in this pass: symlink = C:\\Program Files (x86)\\Demo\\links\\app, "
                "target = C:\\Program Files (x86)\\Demo\\Apps\\App 1.2"))
        << out;
    EXPECT_NE(err.find("--property INSTALLDIR does not reach the installation"), std::string::npos)
        << err;
    EXPECT_TRUE(fs::is_empty(drive + "/Users/Public/Evil"));
    EXPECT_NE(LinkText("links/app").find("App 1.2"), std::string::npos) << LinkText("links/app");
    EXPECT_TRUE(IsLink("current")) << "the other rows are repaired as ever";

    ASSERT_EQ(Run({"--repair"}), 0) << err;
    EXPECT_TRUE(fs::is_symlink(drive + "/Users/Public/Evil/app")) << out;
}

}  // namespace
