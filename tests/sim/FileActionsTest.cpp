// tessaline-sim's file actions on a package with real files in a cabinet:
// the tree that each pass, and each rollback, leaves on drive C:, as a real
// installer leaves it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SimFixture.h"

namespace {

using simtest::PackageSpec;
using simtest::SimFixture;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// What an installation of the default package leaves.
const Lines kInstalled = {
    "Program Files (x86)/",
    "Program Files (x86)/Demo/",
    "Program Files (x86)/Demo/Apps/",
    "Program Files (x86)/Demo/Apps/App 1.2/",
    "Program Files (x86)/Demo/Apps/App 1.2/app.txt = App 1.2",
    "Program Files (x86)/Demo/current -> Program Files (x86)/Demo/Apps/App 1.2/",
    "Program Files (x86)/Demo/docs/",
    "Program Files (x86)/Demo/docs/readme.txt -> Program Files (x86)/Demo/readme.txt",
    "Program Files (x86)/Demo/readme.txt = Demo readme",
};

class FileActions : public SimFixture {
protected:
    // The drive as Windows has it before any product: Program Files there.
    void MakeWindowsDrive() { fs::create_directories(drive + "/Program Files (x86)"); }

    void Install(const PackageSpec& spec = PackageSpec()) {
        WritePackage(spec);
        ASSERT_EQ(Run({}), 0) << err;
    }
};

TEST_F(FileActions, InstallLaysOutTheFilesOfEitherCabinetBeforeTheLinksAreMade) {
    for (const char* cabinet : {"product.cab", "#product.cab"}) {
        fs::remove_all(drive);
        fs::create_directory(drive);
        PackageSpec spec;
        spec.cabinet = cabinet;
        Install(spec);
        EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "InstallFiles", "CreateSymbolicLinks",
                                       "CreateSymbolicLinksCommit"}));
        EXPECT_TRUE(
            Printed("File: readme.txt, Directory: C:\\Program Files (x86)\\Demo\\, Size: 11"))
            << "the long name of README.TXT|readme.txt\n"
            << out;
        EXPECT_TRUE(Printed(
            "File: app.txt, Directory: C:\\Program Files (x86)\\Demo\\Apps\\App 1.2\\, Size: 7"))
            << out;
        EXPECT_EQ(Tree(), kInstalled) << cabinet;
        EXPECT_EQ(
            err,
            "tessaline-sim: links made 2, removed 0, re-targeted 0, failed 0; rows skipped 1\n");
    }
}

// A repair lays out what is missing as REINSTALLMODE says; CreateLinks then
// makes the links again.
TEST_F(FileActions, RepairLaysOutMissingFilesAgainAsReinstallModeSays) {
    const struct {
        const char* reinstallMode;  // nullptr: the default, omus
        bool readmeBack;
        const char* appContent;
    } cases[] = {
        {nullptr, true, "changed by the user"},
        {"emus", true, "changed by the user"},
        {"amus", true, "App 1.2"},
        {"mus", false, "changed by the user"},
    };
    for (const auto& c : cases) {
        const std::string mode = c.reinstallMode ? c.reinstallMode : "(default)";
        fs::remove_all(drive);
        fs::create_directory(drive);
        Install();
        fs::remove(InstallPath("readme.txt"));
        fs::remove(InstallPath("docs/readme.txt"));
        MakeFile("Apps/App 1.2/app.txt", "changed by the user");

        Lines arguments = {"--repair"};
        if (c.reinstallMode)
            arguments.insert(arguments.end(),
                             {"--property", std::string("REINSTALLMODE=") + c.reinstallMode});
        ASSERT_EQ(Run(arguments), 0) << err;
        EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "InstallFiles", "CreateSymbolicLinks",
                                       "ReTargetSymbolicLinks", "CreateSymbolicLinksCommit"}));
        EXPECT_EQ(Exists("readme.txt"), c.readmeBack) << mode;
        EXPECT_EQ(IsLink("docs/readme.txt"), c.readmeBack) << mode;
        EXPECT_EQ(Content("Apps/App 1.2/app.txt"), c.appContent) << mode;
        EXPECT_EQ(out.find("File: app.txt") != std::string::npos,
                  std::string(c.appContent) == "App 1.2")
            << mode << ": a line for each file laid out, none for a file kept\n"
            << out;
    }
}

// The two kinds of vanished target of the guide: one of the package's files
// comes back with the repair and keeps its link; one outside them does not,
// and its link is re-targeted at the newest directory beside it.
TEST_F(FileActions, RepairReTargetsOnlyALinkWhoseTargetIsNotThePackagesOwn) {
    PackageSpec spec;
    spec.links.push_back(
        {"PluginLink", "[INSTALLDIR]plugin", "[INSTALLDIR]plugins\\Plugin 1.0", "", "1", "beta"});
    MakeDirectory("plugins/Plugin 1.0");
    Install(spec);
    fs::rename(InstallPath("Apps/App 1.2"), InstallPath("Apps/App 1.3"));
    fs::remove_all(InstallPath("plugins/Plugin 1.0"));
    for (const char* update :
         {"plugins/Plugin 1.10", "plugins/Plugin 1.9", "plugins/Plugin 2.0 beta"})
        MakeDirectory(update);

    ASSERT_EQ(Run({"--repair"}), 0) << err;
    // Its target is back; stored relative to its directory, as an absolute
    // link on its own drive is.
    EXPECT_EQ(LinkText("current"), ".//Apps/App 1.2/") << "its target is back\n" << out;
    EXPECT_EQ(Content("current/app.txt"), "App 1.2");
    EXPECT_NE(LinkText("plugin").find("Plugin 1.10"), std::string::npos) << LinkText("plugin");
    EXPECT_EQ(err,
              "tessaline-sim: links made 2, removed 0, re-targeted 1, failed 1; rows skipped 1\n")
        << "CreateLinks fails on the link whose target is gone, before ReTargetLinks";
}

// RemoveFiles runs before RemoveLinks: a link's target that was one of the
// package's files is gone when RemoveLinks looks. What the package did not
// lay out stays, and with it the folders that hold it.
TEST_F(FileActions, UninstallRemovesTheFilesTheFoldersLeftEmptyAndThenTheLinks) {
    const struct {
        const char* userFile;  // relative to INSTALLDIR; nullptr: none
        Lines left;
    } cases[] = {
        {nullptr, {"Program Files (x86)/"}},
        {"Apps/App 1.2/notes.txt",
         {"Program Files (x86)/", "Program Files (x86)/Demo/", "Program Files (x86)/Demo/Apps/",
          "Program Files (x86)/Demo/Apps/App 1.2/",
          "Program Files (x86)/Demo/Apps/App 1.2/notes.txt = mine",
          "Program Files (x86)/Demo/current -> Program Files (x86)/Demo/Apps/App 1.2/"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(drive);
        MakeWindowsDrive();
        Install();
        if (c.userFile)
            MakeFile(c.userFile, "mine");

        ASSERT_EQ(Run({"--uninstall"}), 0) << err;
        EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "RemoveFiles", "RemoveSymbolicLinks",
                                       "CreateSymbolicLinksCommit"}));
        EXPECT_TRUE(Printed("File: readme.txt, Directory: C:\\Program Files (x86)\\Demo\\")) << out;
        EXPECT_EQ(Tree(), c.left) << (c.userFile ? c.userFile : "no file of the user") << "\n"
                                  << out;
    }
}

TEST_F(FileActions, RollbackOfAnInstallationLeavesTheTreeAsItWas) {
    MakeWindowsDrive();
    MakeFile("readme.txt", "an earlier readme");  // replaced, then put back
    const Lines before = Tree();
    WritePackage(PackageSpec());

    ASSERT_EQ(Run({"--rollback"}), 0) << err;
    EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "InstallFiles", "CreateSymbolicLinks",
                                   "Rollback: InstallFiles", "CreateSymbolicLinksRollback"}));
    EXPECT_TRUE(Printed("Restored: C:\\Program Files (x86)\\Demo\\readme.txt")) << out;
    EXPECT_TRUE(Printed("Removed: C:\\Program Files (x86)\\Demo\\Apps\\App 1.2\\app.txt")) << out;
    EXPECT_EQ(Tree(), before) << out;
    EXPECT_EQ(err,
              "tessaline-sim: links made 2, removed 0, re-targeted 0, failed 0; rows skipped 1; "
              "rolled back: 2 made links taken away, 0 removed links made again\n");
}

TEST_F(FileActions, RollbackOfAnUninstallationPutsTheFilesBackBeforeTheLinks) {
    MakeWindowsDrive();
    Install();
    ASSERT_EQ(Tree(), kInstalled);

    ASSERT_EQ(Run({"--uninstall", "--rollback"}), 0) << err;
    EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "RemoveFiles", "RemoveSymbolicLinks",
                                   "Rollback: RemoveFiles", "RemoveSymbolicLinksRollback"}));
    EXPECT_EQ(Tree(), kInstalled) << out;
    EXPECT_EQ(err,
              "tessaline-sim: links made 0, removed 2, re-targeted 0, failed 0; rows skipped 1; "
              "rolled back: 0 made links taken away, 2 removed links made again\n");
}

TEST_F(FileActions, CreateFoldersMakesItsFoldersAndRemoveFoldersTakesThemWhenEmpty) {
    PackageSpec spec;
    spec.directories.push_back({"DATADIR", "INSTALLDIR", "data"});
    spec.createFolders = {{"DATADIR", "Readme"}};
    spec.sequence.push_back({"RemoveFolders", "", 3600});
    spec.sequence.push_back({"CreateFolders", "", 3700});
    MakeWindowsDrive();
    Install(spec);
    EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "CreateFolders", "InstallFiles",
                                   "CreateSymbolicLinks", "CreateSymbolicLinksCommit"}));
    EXPECT_TRUE(Printed("Folder: C:\\Program Files (x86)\\Demo\\data\\")) << out;
    EXPECT_TRUE(fs::is_directory(InstallPath("data")));

    ASSERT_EQ(Run({"--uninstall"}), 0) << err;
    EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "RemoveFiles", "RemoveSymbolicLinks",
                                   "RemoveFolders", "CreateSymbolicLinksCommit"}));
    EXPECT_EQ(Tree(), Lines{"Program Files (x86)/"}) << out;
}

TEST_F(FileActions, RemoveFileRowsTakeMatchingFilesAndEmptyFolders) {
    PackageSpec spec;
    spec.directories.push_back({"CACHEDIR", "INSTALLDIR", "cache"});
    spec.removeFiles = {{"OldReadme", "Readme", "old.txt", "INSTALLDIR", "1"},
                        {"Logs", "Readme", "LOGS~1|*.log", "INSTALLDIR", "2"},
                        {"Cache", "Readme", "", "CACHEDIR", "3"}};
    MakeWindowsDrive();
    MakeFile("old.txt", "from an earlier version");
    Install(spec);
    EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "RemoveFiles", "InstallFiles",
                                   "CreateSymbolicLinks", "CreateSymbolicLinksCommit"}));
    EXPECT_FALSE(Exists("old.txt")) << "InstallMode 1: on installation\n" << out;

    for (const char* made : {"a.log", "b.LOG", "keep.txt"})
        MakeFile(made, made);
    MakeDirectory("cache");
    ASSERT_EQ(Run({"--uninstall"}), 0) << err;
    EXPECT_TRUE(Printed("File: b.LOG, Directory: C:\\Program Files (x86)\\Demo\\")) << out;
    EXPECT_TRUE(Printed("Folder: C:\\Program Files (x86)\\Demo\\cache\\")) << out;
    EXPECT_EQ(Tree(), (Lines{"Program Files (x86)/", "Program Files (x86)/Demo/",
                             "Program Files (x86)/Demo/keep.txt = keep.txt"}))
        << "*.log matched without regard to case; the empty cache went\n"
        << out;
}

// A component whose condition is false is neither laid out nor removed: a
// file at its path is not the package's.
TEST_F(FileActions, AComponentWhoseConditionIsFalseIsPassedOver) {
    PackageSpec spec;
    spec.components[1][2] = "WITH_APP";  // App12
    MakeWindowsDrive();
    Install(spec);
    EXPECT_FALSE(Exists("Apps")) << out;

    MakeFile("Apps/App 1.2/app.txt", "not the package's");
    ASSERT_EQ(Run({"--uninstall"}), 0) << err;
    EXPECT_EQ(Content("Apps/App 1.2/app.txt"), "not the package's");

    ASSERT_EQ(Run({"--property", "WITH_APP=1"}), 0) << err;
    EXPECT_EQ(Content("Apps/App 1.2/app.txt"), "App 1.2");
}

TEST_F(FileActions, NoFilesPerformsNoFileAction) {
    WritePackage(PackageSpec());
    MakeProductTree();
    ASSERT_EQ(Run({"--no-files"}), 0) << err;
    EXPECT_EQ(ActionsRun(),
              (Lines{"ScanTable", "CreateSymbolicLinks", "CreateSymbolicLinksCommit"}));
    EXPECT_EQ(Tree(), kInstalled);

    ASSERT_EQ(Run({"--no-files", "--uninstall"}), 0) << err;
    EXPECT_EQ(ActionsRun(),
              (Lines{"ScanTable", "RemoveSymbolicLinks", "CreateSymbolicLinksCommit"}));
    EXPECT_TRUE(IsLink("current")) << "its target, not removed, is still there";
    EXPECT_EQ(Content("readme.txt"), "Demo readme");
}

// What the installer would stop at, the simulator notes and goes past; with
// --strict the run then fails. Nothing is written outside the drive.
TEST_F(FileActions, AFileThatCannotBeLaidOutIsNotedAndFailsAStrictRun) {
    const struct {
        const char* what;
        void (*change)(PackageSpec&);
        const char* notePart;
        bool removeCabinet;
    } cases[] = {
        {"no cabinet", [](PackageSpec&) {}, "the cabinet product.cab cannot be read", true},
        {"a cabinet that is no plain name",
         [](PackageSpec& spec) { spec.cabinet = "sub/product.cab"; },
         "the cabinet sub/product.cab cannot be read", false},
        {"no medium", [](PackageSpec& spec) { spec.cabinet = ""; }, "is not in a cabinet", false},
        {"a name that climbs",
         [](PackageSpec& spec) { spec.files[0].fileName = "x|..\\..\\x.txt"; },
         "names no single file", false},
        {"a file the cabinet lacks",
         [](PackageSpec& spec) {
             spec.files.push_back({"Extra", "Readme", "extra.txt", "", 3, false});
         },
         "the cabinet product.cab holds no file Extra", false},
    };
    for (const auto& c : cases) {
        PackageSpec spec;
        c.change(spec);
        fs::remove_all(drive);
        fs::create_directory(drive);
        WritePackage(spec);
        if (c.removeCabinet)
            fs::remove(temp.Path() + "/product.cab");
        ASSERT_EQ(Run({}), 0) << c.what << ": " << err;
        EXPECT_NE(err.find(c.notePart), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(Run({"--strict"}), 3) << c.what << ": " << err;
        EXPECT_FALSE(fs::exists(temp.Path() + "/x.txt")) << c.what;
    }
}

}  // namespace

namespace {

std::vector<std::string> HostFolder(const std::string& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream file(entry.path());
        std::string content((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
        entries.push_back(entry.path().filename().string() + " = " + content);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Packages that aim at a folder of the host beside the drive, run as the
// tests run (as root): a relative link target climbing out of the drive, a
// link and files made through it, files removed through it, and a link a
// user planted that points at the host folder. Windows stops ".." at the
// drive's root, and so does the simulator: the host folder is never read,
// written or emptied.
TEST_F(FileActions, AHostilePackageNeverReachesOutsideItsDrive) {
    const std::string host = temp.Path() + "/host";
    fs::create_directory(host);
    std::ofstream(host + "/keep.txt") << "host";
    const std::vector<std::string> hostBefore = HostFolder(host);

    PackageSpec spec;
    spec.directories.push_back({"HOSTDIR", "TARGETDIR", "host"});
    spec.directories.push_back({"ESCAPEDIR", "INSTALLDIR", "escape"});
    spec.directories.push_back({"PLUGINSDIR", "INSTALLDIR", "plugins"});
    spec.components.push_back({"Host", "HOSTDIR", ""});
    spec.createFolders = {{"HOSTDIR", "Host"}};
    spec.sequence.push_back({"CreateFolders", "", 3700});
    spec.links.push_back({"Escape", "[INSTALLDIR]escape", "..\\..\\..\\host", "", "", ""});
    spec.links.push_back(
        {"Through", "[INSTALLDIR]escape\\evil.txt", "[INSTALLDIR]readme.txt", "", "", ""});
    spec.removeFiles = {{"Everything", "Readme", "*", "ESCAPEDIR", "3"},
                        {"Plugins", "Readme", "*", "PLUGINSDIR", "3"}};
    // A link into the host folder, planted where the package removes files.
    MakeDirectory("");
    ASSERT_EQ(symlink((host + "/").c_str(), InstallPath("plugins").c_str()), 0);

    WritePackage(spec);
    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_EQ(HostFolder(host), hostBefore) << out;
    EXPECT_TRUE(IsLink("escape")) << out;
    EXPECT_TRUE(IsLink("escape/evil.txt")) << "made in C:\\host\n" << out;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(drive + "/host/evil.txt"))) << out;

    ASSERT_EQ(Run({"--uninstall"}), 0) << err;
    EXPECT_EQ(HostFolder(host), hostBefore) << out;
    EXPECT_TRUE(Printed("File: evil.txt, Directory: C:\\Program Files (x86)\\Demo\\escape\\"))
        << "removed from C:\\host\n"
        << out;
    EXPECT_FALSE(fs::exists(fs::symlink_status(drive + "/host/evil.txt"))) << out;
}

// Every link in the tree leads where the Windows link leads also in a copy
// of the tree: the copy's links reach the copy's files.
TEST_F(FileActions, TheLinksOfACopyOfTheTreeResolveInTheCopy) {
    Install();
    const std::string copy = temp.Path() + "/copy";
    fs::copy(drive, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const std::string demo = copy + "/Program Files (x86)/Demo/";
    std::ofstream(demo + "Apps/App 1.2/app.txt") << "the copy's";
    std::ofstream(demo + "readme.txt") << "the copy's readme";
    std::ifstream throughCurrent(demo + "current/app.txt");
    std::string app((std::istreambuf_iterator<char>(throughCurrent)),
                    std::istreambuf_iterator<char>());
    EXPECT_EQ(app, "the copy's");
    std::ifstream throughReadme(demo + "docs/readme.txt");
    std::string readme((std::istreambuf_iterator<char>(throughReadme)),
                       std::istreambuf_iterator<char>());
    EXPECT_EQ(readme, "the copy's readme");
    EXPECT_EQ(Content("current/app.txt"), "App 1.2");
}

// Names that differ only in case are one name, as on Windows: a link is
// not made beside a file of the same name in another case, and a target
// written in another case is found.
TEST_F(FileActions, NamesDifferingOnlyInCaseAreOneName) {
    PackageSpec spec;
    spec.links.push_back(
        {"Shouted", "[INSTALLDIR]README.TXT", "[INSTALLDIR]APPS\\APP 1.2\\APP.TXT", "", "", ""});
    spec.links.push_back(
        {"Quiet", "[INSTALLDIR]app link", "[INSTALLDIR]APPS\\APP 1.2\\APP.TXT", "", "", ""});
    Install(spec);
    EXPECT_TRUE(
        Printed("Tessaline:CreateLinks: Error: Can not create link because Link path "
                "exists as real File or Directory"))
        << out;
    EXPECT_EQ(Content("readme.txt"), "Demo readme");
    EXPECT_FALSE(fs::exists(fs::symlink_status(InstallPath("README.TXT"))));
    EXPECT_EQ(Content("app link"), "App 1.2");
}

}  // namespace
