// tessaline-sim on whole packages: which actions run in which mode and order,
// what they print, and what they leave on drive C:.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SimFixture.h"
#include "platform/posix/FileSystemStandIn.h"

namespace {

using simtest::PackageSpec;
using simtest::SimFixture;
using Lines = std::vector<std::string>;

// Adds nothing to SimFixture; it only gives these tests their suite name. The tests share one
// pattern: fill in a PackageSpec, write it with WritePackage, call Run, then read out, err and the
// tree under drive. Each Run replaces out and err, but the tree stays, so a test that needs a
// fresh drive between runs must empty it itself.
class PackageRun : public SimFixture {};

TEST_F(PackageRun, InstallRunsTheScanThenTheCreationAndMakesTheAcceptedLinks) {
    WritePackage(PackageSpec());
    ASSERT_EQ(Run({}), 0) << err;
    // Both markers of an action are compared, not just its name, so this also proves that one
    // action has ended before the next starts.
    EXPECT_EQ(
        ActionMarkers(),
        (Lines{"Action start: ScanTable", "Action ended: ScanTable", "Action start: InstallFiles",
               "Action ended: InstallFiles", "Action start: CreateSymbolicLinks",
               "Action ended: CreateSymbolicLinks", "Action start: CreateSymbolicLinksCommit",
               "Action ended: CreateSymbolicLinksCommit"}));
    // rfind with position 0 can match only at index 0, so this is a prefix test: the scan's start
    // line must be the very first output, with the library's own log straight after it.
    EXPECT_TRUE(out.rfind("Action start: ScanTable\nTessaline:ScanTable: Starting...\n", 0) == 0)
        << "the action's log follows its start line\n"
        << out;
    EXPECT_TRUE(Printed(
        "Tessaline:ScanTable: Processing: symlink = C:\\Program Files (x86)\\Demo\\current, "
        "target = C:\\Program Files (x86)\\Demo\\Apps\\App 1.2, condition: , re-target: 1, "
        "exclude: beta"))
        << out;
    EXPECT_TRUE(Printed("Tessaline:CreateLinks: Success: link is created")) << out;
    // The default package has three link rows: current and docs\readme.txt are the two made, and
    // the row for never is the one skipped. A skipped row is not counted as failed.
    EXPECT_EQ(err,
              "tessaline-sim: links made 2, removed 0, re-targeted 0, failed 0; rows skipped 1\n");

    EXPECT_TRUE(IsLink("current"));
    EXPECT_TRUE(Exists("current/app.txt")) << "a directory link to App 1.2";
    EXPECT_TRUE(IsLink("docs/readme.txt"));
    EXPECT_FALSE(Exists("never")) << "its condition is false";
}

// The actions run elevated unless --as-user: then they follow a link that
// an ordinary user owns on the way to a link path, else they refuse it.
TEST_F(PackageRun, ActionsRunElevatedUnlessAsUser) {
    WritePackage(PackageSpec());
    std::filesystem::create_directories(drive + "/Program Files (x86)");
    // Demo becomes a link to Elsewhere, so a link path such as Demo\current can be reached only
    // through a link. That makes the owner of Demo decide whether the actions go on.
    std::filesystem::create_directories(drive + "/Elsewhere");
    std::filesystem::create_directory_symlink(drive + "/Elsewhere/",
                                              drive + "/Program Files (x86)/Demo");
    // Only the drive's own path is made canonical. Resolving the whole path would follow the Demo
    // link and give the owner to Elsewhere, leaving the link itself without the ordinary owner
    // this test needs.
    ASSERT_TRUE(
        standin::SetOwner(std::filesystem::canonical(drive).string() + "/Program Files (x86)/Demo",
                          standin::kOrdinaryUserSid));
    // Must come after the link is made: with a real Demo directory already in place,
    // create_directory_symlink would throw.
    MakeProductTree();

    // The refusal is an error line in the log and does not change the exit status, which stays 0
    // because --strict is not given.
    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_TRUE(
        Printed("Tessaline:CreateLinks: Error: Not following C:\\Program Files (x86)\\Demo: "
                "a link or junction owned by " +
                std::string(standin::kOrdinaryUserSid) +
                ", "
                "not by SYSTEM, Administrators or TrustedInstaller"))
        << out;
    EXPECT_FALSE(Exists("current"));

    // A user who may make symbolic links (a policy grants it).
    ASSERT_EQ(Run({"--as-user", "--symlink-privilege"}), 0) << err;
    EXPECT_TRUE(Printed("Tessaline:CreateLinks: Success: link is created")) << out;
    EXPECT_TRUE(IsLink("current"));
}

// Who runs the deferred actions, and with which privilege: elevated in a
// per-machine installation; as the user in a per-user one (ALLUSERS empty,
// or 2 with MSIINSTALLPERUSER=1 from Windows 7 on) and with --as-user, where
// the user lacks the privilege to make symbolic links unless told otherwise.
TEST_F(PackageRun, APerUserInstallationRunsTheActionsAsTheUserWithoutThePrivilege) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> properties;
        std::vector<std::string> arguments;
        bool linksMade;
    } cases[] = {
        {"per machine", {{"ALLUSERS", "1"}}, {}, true},
        {"per machine, as the user", {{"ALLUSERS", "1"}}, {"--as-user"}, false},
        {"per machine, as a user with the privilege",
         {{"ALLUSERS", "1"}},
         {"--as-user", "--symlink-privilege"},
         true},
        {"per user", {}, {}, false},
        {"per user, with the privilege", {}, {"--symlink-privilege"}, true},
        {"per user chosen", {{"ALLUSERS", "2"}, {"MSIINSTALLPERUSER", "1"}}, {}, false},
        {"per user chosen on Vista, where MSIINSTALLPERUSER does nothing",
         {{"ALLUSERS", "2"}, {"MSIINSTALLPERUSER", "1"}},
         {"--windows", "vista"},
         true},
        {"either, and the administrator's choice", {{"ALLUSERS", "2"}}, {}, true},
    };
    for (const auto& c : cases) {
        PackageSpec spec;
        // Erases by position, so it relies on ALLUSERS being the third property of a default
        // PackageSpec. It has to go because most cases add their own ALLUSERS row, and the
        // per-user cases need the property to be absent.
        spec.properties.erase(spec.properties.begin() + 2);  // the fixture's ALLUSERS
        spec.properties.insert(spec.properties.end(), c.properties.begin(), c.properties.end());
        WritePackage(spec);
        // Without an empty drive, a link made by one case would still be there in the next, and a
        // case that expects no link would fail for the wrong reason.
        std::filesystem::remove_all(drive);
        std::filesystem::create_directory(drive);
        ASSERT_EQ(Run(c.arguments), 0) << c.what << "\n" << err;
        EXPECT_EQ(IsLink("current"), c.linksMade) << c.what << "\n" << out;
        // The system's message ends in a carriage return and a newline. The check below cuts off
        // only the newline, so the carriage return remains part of the text that is looked for.
        const std::string privilege =
            "Tessaline:CreateLinks: CreateSymbolicLink return code: A required privilege is not "
            "held by the client.\r\n";
        EXPECT_EQ(Printed(privilege.substr(0, privilege.size() - 1)), !c.linksMade)
            << c.what << "\n"
            << out;
        // Without the privilege both accepted rows fail, giving failed 2, while the skipped row is
        // counted as before. Run still returned 0 above, since failures alone do not change the
        // status of a run without --strict.
        EXPECT_EQ(err, c.linksMade ? "tessaline-sim: links made 2, removed 0, re-targeted 0, "
                                     "failed 0; rows skipped 1\n"
                                   : "tessaline-sim: links made 0, removed 0, re-targeted 0, "
                                     "failed 2; rows skipped 1\n")
            << c.what;
    }
}

TEST_F(PackageRun, RollbackRunsTheRollbackActionsInReverseAfterTheScript) {
    PackageSpec spec;
    // Type 1281 is the deferred DLL type 1025 plus 256, the Windows Installer flag for a rollback
    // action. The walk passes it at 4005, but it runs only when the script is undone.
    spec.customActions.push_back({"LateRollback", 1281, "TessalineDll", "RemoveLinks"});
    spec.sequence.push_back({"LateRollback", "", 4005});
    WritePackage(spec);

    ASSERT_EQ(Run({"--rollback"}), 0) << err;
    // The undoing goes from the highest sequence number down: LateRollback at 4005 first, then the
    // files, and last CreateSymbolicLinksRollback, which is therefore sequenced before
    // InstallFiles. CreateSymbolicLinksCommit is absent because a run that rolls back never
    // commits.
    EXPECT_EQ(ActionsRun(),
              (Lines{"ScanTable", "InstallFiles", "CreateSymbolicLinks", "LateRollback",
                     "Rollback: InstallFiles", "CreateSymbolicLinksRollback"}));
    EXPECT_TRUE(Printed("Tessaline:RemoveLinks: No input data. Ignore."))
        << "no property LateRollback: no CustomActionData\n"
        << out;
    // An empty relative path stands for INSTALLDIR itself, so the check is that the Demo folder
    // has gone too, not merely what was in it.
    EXPECT_FALSE(Exists("")) << "the files went first, then RemoveLinks took both links\n" << out;
}

TEST_F(PackageRun, CommitActionsRunAfterEveryDeferredActionUnlessRollingBack) {
    PackageSpec spec;
    // Type 1537 is 1025 plus 512, the Windows Installer flag for a commit action. CommitStep is
    // placed at 4003, ahead of LateDeferred at 4004, so that plain sequence order would give the
    // wrong result and the test can tell the two apart.
    spec.customActions.push_back({"CommitStep", 1537, "TessalineDll", "ReTargetLinks"});
    spec.customActions.push_back({"LateDeferred", 1025, "TessalineDll", "RemoveLinks"});
    spec.sequence.push_back({"CommitStep", "", 4003});
    spec.sequence.push_back({"LateDeferred", "", 4004});
    WritePackage(spec);

    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "InstallFiles", "CreateSymbolicLinks",
                                   "LateDeferred", "CommitStep", "CreateSymbolicLinksCommit"}));
    // Runs over the tree the first run left, which does not matter here as only the list of
    // actions is compared. Neither CommitStep nor CreateSymbolicLinksCommit may appear in it.
    ASSERT_EQ(Run({"--rollback"}), 0) << err;
    EXPECT_EQ(ActionsRun(),
              (Lines{"ScanTable", "InstallFiles", "CreateSymbolicLinks", "LateDeferred",
                     "Rollback: InstallFiles", "CreateSymbolicLinksRollback"}));
}

// A property-setting action (type 51) that overwrites CreateSymbolicLinks
// before or after the walk reaches the deferred action.
TEST_F(PackageRun, CustomActionDataIsTheValueWhenTheWalkReachesTheDeferredAction) {
    // At 1002 the scan has already stored its list and the deferred action has not been reached,
    // so the action receives the spoiled value. At 4003 the walk has passed the action and its
    // data is already taken, so the later overwrite has no effect and the links are made.
    const struct {
        int sequence;
        bool linksMade;
    } cases[] = {{1002, false}, {4003, true}};
    for (const auto& c : cases) {
        PackageSpec spec;
        spec.customActions.push_back(
            {"SpoilData", 51, "CreateSymbolicLinks", "plain [ProductName]"});
        spec.sequence.push_back({"SpoilData", "", c.sequence});
        WritePackage(spec);
        std::filesystem::remove_all(drive);
        std::filesystem::create_directory(drive);

        ASSERT_EQ(Run({}), 0) << err;
        EXPECT_EQ(IsLink("current"), c.linksMade) << c.sequence;
        // CreateLinks logs the data it was given before it parses it, so the spoiled case shows
        // both this line and the parse failure below. The text is "plain Demo" because a type 51
        // action formats its value, replacing [ProductName].
        EXPECT_EQ(Printed("Tessaline:CreateLinks: plain Demo"), !c.linksMade)
            << "the overwritten value, formatted\n"
            << out;
        EXPECT_EQ(Printed("Tessaline:CreateLinks: Failed: failed to parse (load) data"),
                  !c.linksMade);
    }
}

TEST_F(PackageRun, PropertiesLayerTableModeCommandLineThenDirectories) {
    PackageSpec spec;
    spec.properties.push_back({"LINKNAME", "fromTable"});
    // Replaces the default rows, so the one link's place shows both values at once: INSTALLDIR
    // gives the folder and LINKNAME the name. The INSTALLDIR case passes C:\Other without a final
    // backslash and still expects C:\Other\fromTable, so a directory property gains its separator
    // before the row is formatted.
    spec.links = {{"Named", "[INSTALLDIR][LINKNAME]", "[INSTALLDIR]readme.txt", "", "", ""}};
    const struct {
        Lines arguments;
        const char* link;  // relative to drive C:
    } cases[] = {
        {{}, "Program Files (x86)/Demo/fromTable"},
        {{"--property", "LINKNAME=fromCommandLine"}, "Program Files (x86)/Demo/fromCommandLine"},
        {{"--property", "INSTALLDIR=C:\\Other"}, "Other/fromTable"},
        {{"--property", "ProgramFilesFolder=C:\\PF\\"}, "PF/Demo/fromTable"},
        {{"--property", "Installed=1"}, nullptr},  // CreateSymbolicLinks: NOT Installed
    };
    // One package serves every case; only the command line differs, so any difference in the
    // link's place comes from the properties given there.
    WritePackage(spec);
    for (const auto& c : cases) {
        std::filesystem::remove_all(drive);
        // These are the folders that INSTALLDIR takes in the cases: the default, the one set
        // directly, and Demo below a moved ProgramFilesFolder. Each gets a readme.txt, the link's
        // target.
        for (const char* place : {"Program Files (x86)/Demo", "Other", "PF/Demo"}) {
            std::filesystem::create_directories(drive + "/" + place);
            std::ofstream(drive + "/" + place + "/readme.txt") << "x";
        }
        ASSERT_EQ(Run(c.arguments), 0) << err;
        if (c.link) {
            EXPECT_TRUE(std::filesystem::is_symlink(drive + "/" + c.link)) << c.link << "\n" << out;
        } else {
            // With Installed set, neither the files nor the links are sequenced in, yet the scan
            // and the commit action still run. No link path is given for this case, so the list of
            // actions is what gets checked.
            EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "CreateSymbolicLinksCommit"}));
        }
    }
}

TEST_F(PackageRun, APropertySetBeforeCostFinalizeMovesTheDirectoryTree) {
    PackageSpec spec;
    // Sets INSTALLDIR alone, and without a final backslash. The link's target goes through
    // APPSDIR, a directory below INSTALLDIR, so the link can be made only if the child directory
    // moved along to C:\Elsewhere\Apps.
    spec.customActions.push_back({"SetInstallDir", 51, "INSTALLDIR", "[WindowsVolume]Elsewhere"});
    spec.sequence.push_back({"SetInstallDir", "", 900});
    spec.links = {{"Current", "[INSTALLDIR]current", "[APPSDIR]App 1.2", "", "", ""}};
    WritePackage(spec);
    std::filesystem::create_directories(drive + "/Elsewhere/Apps/App 1.2");

    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_TRUE(std::filesystem::is_symlink(drive + "/Elsewhere/current")) << out;
}

TEST_F(PackageRun, DrivesMapWherePathsLandAndAnUnmappedDriveIsMissing) {
    testsupport::TempDirectory other;
    PackageSpec spec;
    spec.links = {{"OnD", "D:\\link", "D:\\target", "", "", ""}};
    WritePackage(spec);
    // The target exists before either run, so the first run reports it missing purely because no
    // drive D: is mapped.
    std::filesystem::create_directory(other.Path() + "/target");

    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_TRUE(
        Printed("Tessaline:CreateLinks: Target File or Directory does not exist: D:\\target"))
        << out;

    // The mapping is given with a small d while the row says D:, so drive letters match without
    // regard to case.
    ASSERT_EQ(Run({"--drive", "d=" + other.Path()}), 0) << err;
    EXPECT_TRUE(std::filesystem::is_symlink(other.Path() + "/link")) << out;
}

TEST_F(PackageRun, SequenceConditionsDecideWhatRuns) {
    PackageSpec spec;
    // Has a valid library action behind it, so the broken condition is the sole reason it does not
    // run. An unparsable condition counts as false and is noted on stderr, and the walk goes on.
    spec.sequence.push_back({"BadCondition", "((", 1002});
    spec.customActions.push_back({"BadCondition", 1, "TessalineDll", "ScanTable"});
    // A bare property name is true once the property has a value. In the first run RUN_SCAN is
    // unset, so the scan is passed over and CreateLinks finds no data; in the second run "yes" is
    // enough.
    for (auto& row : spec.sequence)
        if (row.action == "ScanTable")
            row.condition = "RUN_SCAN";
    WritePackage(spec);

    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_EQ(ActionsRun(),
              (Lines{"InstallFiles", "CreateSymbolicLinks", "CreateSymbolicLinksCommit"}));
    EXPECT_TRUE(Printed("Tessaline:CreateLinks: No input data. Ignore.")) << out;
    EXPECT_NE(err.find("BadCondition"), std::string::npos) << "a condition that does not parse";

    ASSERT_EQ(Run({"--property", "RUN_SCAN=yes"}), 0) << err;
    EXPECT_EQ(ActionsRun(), (Lines{"ScanTable", "InstallFiles", "CreateSymbolicLinks",
                                   "CreateSymbolicLinksCommit"}));
}

TEST_F(PackageRun, OnlyTheLibrarysDllActionsAndTheFileActionsRun) {
    PackageSpec spec;
    // Each row but OnlyScan differs from a runnable one in a single respect: OtherExport in the
    // export, ExeAction and InstalledDll in the type. Negative has the same content as OnlyScan
    // and is held back by its sequence number alone.
    spec.customActions = {
        {"OtherExport", 1, "TessalineDll", "DoSomethingElse"},
        {"ExeAction", 2, "TessalineDll", "ScanTable"},
        {"InstalledDll", 17, "SomeFile", "ScanTable"},
        {"OnlyScan", 1, "TessalineDll", "ScanTable"},
        {"Negative", 1, "TessalineDll", "ScanTable"},
    };
    // Replaces the default sequence, so nothing else can run. DuplicateFiles is a standard action
    // that the simulator does not perform, unlike InstallFiles next to it.
    spec.sequence = {{"OtherExport", "", 10}, {"ExeAction", "", 20},    {"InstalledDll", "", 30},
                     {"OnlyScan", "", 40},    {"InstallFiles", "", 50}, {"DuplicateFiles", "", 60},
                     {"Negative", "", -1}};
    WritePackage(spec);
    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_EQ(ActionsRun(), (Lines{"OnlyScan", "InstallFiles"}));
}

TEST_F(PackageRun, APackageWithoutASequenceRunsNothing) {
    PackageSpec spec;
    spec.hasSequenceTable = false;
    WritePackage(spec);
    // A missing sequence table is not an error: the status is 0 and stdout stays empty, with the
    // reason given on stderr.
    ASSERT_EQ(Run({}), 0);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("no InstallExecuteSequence"), std::string::npos) << err;
}

TEST_F(PackageRun, NamesAndPathsPrintAsUtf8) {
    PackageSpec spec;
    // Addressed by position: the third directory row must be INSTALLDIR, and its third column is
    // the name. The escape \xA9 ends at the m because m is not a hexadecimal digit; a letter from
    // a to f there would be taken into the escape.
    spec.directories[2][2] = "D\xC3\xA9mo";  // INSTALLDIR "Démo"
    WritePackage(spec);
    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_NE(out.find("C:\\Program Files (x86)\\D\xC3\xA9mo\\current"), std::string::npos) << out;
}

// Custom actions the simulator cannot run are named once, in one note, in
// the order the walk met them; those whose condition is false are not.
TEST_F(PackageRun, NamesTheCustomActionsItDoesNotRunOnce) {
    PackageSpec spec;
    // RunTool is declared before OtherDll but sequenced after it, 6500 against 1100, so the order
    // in the note shows that it follows the walk and not the table.
    spec.customActions.push_back({"RunTool", 34, "INSTALLDIR", "tool.exe /q"});
    spec.customActions.push_back({"OtherDll", 1, "OtherBinary", "DoIt"});
    spec.customActions.push_back({"Skipped", 1, "OtherBinary", "DoIt"});
    // Type 35 is one the simulator runs, so SetDir must not be named in the note. It sets
    // INSTALLDIR to the path it has by default, which keeps the two links where they were and the
    // summary unchanged.
    spec.customActions.push_back({"SetDir", 35, "INSTALLDIR", "[ProgramFilesFolder]Demo\\"});
    spec.sequence.push_back({"OtherDll", "", 1100});
    spec.sequence.push_back({"RunTool", "", 6500});
    spec.sequence.push_back({"Skipped", "0", 6501});
    spec.sequence.push_back({"SetDir", "", 1050});
    WritePackage(spec);
    ASSERT_EQ(Run({}), 0) << err;
    EXPECT_EQ(err,
              "tessaline-sim: note: custom actions not run (the simulator runs the library's "
              "exports and types 51 and 35 only): OtherDll (type 1), RunTool (type 34)\n"
              "tessaline-sim: links made 2, removed 0, re-targeted 0, failed 0; rows skipped 1\n");
}

// The summary counts the actions' own outcome lines; --strict fails a run in
// which any of them failed or a condition did not parse.
TEST_F(PackageRun, TheSummaryCountsOutcomesAndStrictFailsOnAnyFailure) {
    // The change member is a plain function pointer, so a case's lambda must not capture anything.
    // Note the two broken conditions: one in the sequence makes a strict run return 3, while one
    // in a link row just leaves that row skipped and the strict run returns 0.
    const struct {
        const char* what;
        Lines arguments;
        void (*change)(PackageSpec&);
        const char* summary;
        int strictStatus;
    } cases[] = {
        {"all made",
         {},
         [](PackageSpec&) {},
         "links made 2, removed 0, re-targeted 0, failed 0; rows skipped 1",
         0},
        {"a target that is missing",
         {},
         [](PackageSpec& spec) { spec.links[1].target = "[INSTALLDIR]missing.txt"; },
         "links made 1, removed 0, re-targeted 0, failed 1; rows skipped 1",
         3},
        {"a relative link path",
         {},
         [](PackageSpec& spec) { spec.links[1].symlink = "docs\\readme.txt"; },
         "links made 1, removed 0, re-targeted 0, failed 1; rows skipped 1",
         3},
        {"a sequence condition that does not parse",
         {},
         [](PackageSpec& spec) { spec.sequence[0].condition = "(("; },
         "links made 2, removed 0, re-targeted 0, failed 0; rows skipped 1",
         3},
        {"a row condition that does not parse",
         {},
         [](PackageSpec& spec) { spec.links[2].condition = "(("; },
         "links made 2, removed 0, re-targeted 0, failed 0; rows skipped 1",
         0},
        {"nothing to make",
         {"--property", "Installed=1"},
         [](PackageSpec&) {},
         "links made 0, removed 0, re-targeted 0, failed 0; rows skipped 1",
         0},
    };
    for (const auto& c : cases) {
        PackageSpec spec;
        c.change(spec);
        WritePackage(spec);
        // The drive is emptied for the strict run as well, so both runs start alike and must give
        // the same summary; only the exit status may differ.
        for (const bool strict : {false, true}) {
            std::filesystem::remove_all(drive);
            std::filesystem::create_directory(drive);
            Lines arguments = c.arguments;
            if (strict)
                arguments.push_back("--strict");
            EXPECT_EQ(Run(arguments), strict ? c.strictStatus : 0) << c.what << "\n" << err;
            // Notes may come before the summary, as with a condition that does not parse, so the
            // last occurrence of the prefix is taken. If the prefix were missing, rfind would
            // return npos and substr would throw, which fails the test.
            const std::string last = err.substr(err.rfind("tessaline-sim: "));
            EXPECT_EQ(last, std::string("tessaline-sim: ") + c.summary + "\n") << c.what;
        }
    }
}

// One command line that must be refused, and a fragment of the message expected on stderr.
struct Refused {
    Lines arguments;
    const char* errorPart;
};

TEST_F(PackageRun, BadUsageExitsWithTwoAndOneLine) {
    WritePackage(PackageSpec());
    const std::string notAPackage = temp.Path() + "/not.msi";
    std::ofstream(notAPackage) << "plain text";
    // The cases name the package and the drive themselves, because Run is called with true below
    // and passes on just these arguments. That is what makes the empty first case a run without a
    // package.
    const Refused cases[] = {
        {{}, "no package"},
        {{"--frobnicate", package}, "unknown option"},
        {{"--drive", "1=" + drive, package}, "bad drive mapping"},
        {{"--drive", "C=" + temp.Path() + "/missing", package}, "bad drive mapping"},
        {{"--drive", "C=" + package, package}, "bad drive mapping"},  // a file, not a directory
        {{"--drive", "C=" + drive, temp.Path() + "/missing.msi"}, "cannot read package"},
        {{"--drive", "C=" + drive, temp.Path()}, "cannot read package"},
        {{"--drive", "C=" + drive, notAPackage}, "cannot read package"},
        {{"--uninstall", "--repair", package}, "exclude each other"},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(Run(c.arguments, true), 2) << c.errorPart;
        EXPECT_EQ(out, "");
        EXPECT_EQ(err.rfind("tessaline-sim: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
        // The first newline must also be the last character, so there is exactly one line. An
        // empty err would pass this comparison, since both sides would then be npos; the prefix
        // check above rules that out.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

TEST_F(PackageRun, HelpPrintsTheUsageAndSucceeds) {
    // Asking for help is not bad usage although no package is named: the status is 0 and the text
    // goes to stdout, where the refused command lines above leave nothing.
    ASSERT_EQ(Run({"--help"}, true), 0);
    EXPECT_EQ(out.rfind("Usage: tessaline-sim", 0), 0u);
    EXPECT_EQ(err, "");
}

}  // namespace
