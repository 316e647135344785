// tessaline add on a package any tool built: what it writes, that a second
// run replaces rather than doubles it, and that every refusal is one line and
// leaves the package as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "AuthoringFixture.h"
#include "tests/support/TestDll.h"

namespace {

using authoringtest::AuthoringFixture;
using authoringtest::kDemoLinks;
using Lines = std::vector<std::wstring>;

// The tests read out and err, which the fixture replaces on each run, so they must be checked
// before the next Add or Run.
class AddCommand : public AuthoringFixture {};

TEST_F(AddCommand, WritesTheRecipeBesideThePackagesOwnRowsAndCheckFindsNothing) {
    // SetMode stands for an action the package had before. It must come through add unchanged,
    // with its row still first in the CustomAction table.
    WriteSkeleton(
        {"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
         "('SetMode', 51, 'MODE', 'full')",
         "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES "
         "('SetMode', 700)"});
    WriteLinks(kDemoLinks);
    ASSERT_EQ(Add(), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("Next: tessaline check " + package), std::string::npos) << out;

    // The targets show how undoing works: the rollback of a removal creates links, the rollback of
    // a creation removes them, and re-targeting is undone by its own entry point. Rollback rows
    // have type 3073 + 256 = 3329 and the commit row 3073 + 512 = 3585, the deferred type with
    // Windows Installer's rollback or commit flag added.
    EXPECT_EQ(Rows(L"SELECT `Action`, `Type`, `Source`, `Target` FROM `CustomAction`"),
              (Lines{L"SetMode|51|MODE|full", L"ScanTable|1|TessalineDll|ScanTable",
                     L"RemoveSymbolicLinksRollback|3329|TessalineDll|CreateLinks",
                     L"RemoveSymbolicLinks|3073|TessalineDll|RemoveLinks",
                     L"CreateSymbolicLinksRollback|3329|TessalineDll|RemoveLinks",
                     L"CreateSymbolicLinks|3073|TessalineDll|CreateLinks",
                     L"ReTargetSymbolicLinksRollback|3329|TessalineDll|ReTargetLinks",
                     L"ReTargetSymbolicLinks|3073|TessalineDll|ReTargetLinks",
                     L"CreateSymbolicLinksCommit|3585|TessalineDll|CreateLinks"}));
    // The bounds cut off the rows below 1000, among them SetMode at 700, which is why that row
    // gets a query of its own further down.
    const Lines sequence = Rows(
        L"SELECT `Action`, `Condition`, `Sequence` FROM `InstallExecuteSequence` WHERE "
        L"`Sequence` > 999 AND `Sequence` < 6700 ORDER BY `Sequence`");
    // Positions are relative to the standard actions: removal sits at 3500 + 1, after RemoveFiles,
    // creation at 4000 + 1, after InstallFiles, and the commit at 6600 - 1. A rollback row must
    // have a lower number than the action it undoes, since the installer can roll back only what
    // it has already met in the script; hence 3499 before 3501 and 4002 before 4003.
    EXPECT_EQ(
        sequence,
        (Lines{L"CostFinalize||1000", L"ScanTable||1001", L"InstallValidate||1400",
               L"InstallInitialize||1500",
               L"RemoveSymbolicLinksRollback|REMOVE~=\"ALL\" AND NOT UPGRADINGPRODUCTCODE|3499",
               L"RemoveFiles||3500",
               L"RemoveSymbolicLinks|REMOVE~=\"ALL\" AND NOT UPGRADINGPRODUCTCODE|3501",
               L"CreateSymbolicLinksRollback|NOT Installed OR REINSTALL|3999",
               L"InstallFiles||4000", L"CreateSymbolicLinks|NOT Installed OR REINSTALL|4001",
               L"ReTargetSymbolicLinksRollback|REINSTALL|4002",
               L"ReTargetSymbolicLinks|REINSTALL|4003", L"RegisterProduct||6100",
               L"CreateSymbolicLinksCommit||6599", L"InstallFinalize||6600"}));
    EXPECT_EQ(Rows(L"SELECT `Action` FROM `InstallExecuteSequence` WHERE `Action` = 'SetMode'"),
              Lines{L"SetMode"});
    // Empty columns show as bars with nothing between them, so ReadmeLink ends in three bars. The
    // doubled quotes of the CSV condition must arrive in the table as single ones.
    EXPECT_EQ(
        Rows(L"SELECT * FROM `Tessaline`"),
        (Lines{L"CurrentLink|[INSTALLDIR]current|[APPSDIR]App 1.2||1|beta",
               L"ReadmeLink|[INSTALLDIR]docs\\readme.txt|[INSTALLDIR]readme.txt|||",
               L"LegacyLink|[INSTALLDIR]legacy|[APPSDIR]App 1.2|DEMO_LEGACY_LINK = \"1\"||"}));
    // The Y rows are the columns a links file may leave empty: condition, ReTarget and Exclude.
    EXPECT_EQ(Rows(L"SELECT `Column`, `Nullable`, `Category` FROM `_Validation` WHERE `Table` = "
                   L"'Tessaline'"),
              (Lines{L"Tessaline|N|Identifier", L"Symlink_|N|Formatted", L"Target_|N|Formatted",
                     L"Condition_|Y|Condition", L"ReTarget_|Y|Integer", L"Exclude_|Y|Text"}));
    EXPECT_EQ(Rows(L"SELECT `Name` FROM `Binary`"), Lines{L"TessalineDll"});
    // Ties the two commands together: what add writes has to satisfy check without a single
    // warning.
    EXPECT_EQ(authoringtest::Summary(Check()), std::vector<std::string>{});
}

// A package that hides properties gets the seven properties that carry the
// link list hidden too, once, and check then finds nothing to warn of; a
// package that hides nothing is left so.
TEST_F(AddCommand, HidesTheLinkListInAPackageThatHidesProperties) {
    const std::wstring hiddenQuery =
        L"SELECT `Value` FROM `Property` WHERE `Property` = 'MsiHiddenProperties'";
    // The link's path contains [VAULT], a property the package hides, so its value would reach the
    // link list in plain text if the list's own properties were not hidden.
    const std::string vaultLink =
        "Id,Symlink,Target,Condition,ReTarget,Exclude\n"
        "VaultLink,[INSTALLDIR][VAULT],[INSTALLDIR]readme.txt,,,\n";
    // RemoveSymbolicLinks is in the list beforehand, to show that add appends the six missing
    // names and does not repeat the seventh.
    WriteSkeleton({"INSERT INTO `Property` (`Property`, `Value`) VALUES ('VAULT', 'Vault 7')",
                   "INSERT INTO `Property` (`Property`, `Value`) VALUES "
                   "('MsiHiddenProperties', 'VAULT;RemoveSymbolicLinks')"});
    WriteLinks(vaultLink);
    ASSERT_EQ(Add(), 0) << err;
    // The existing part keeps its place and order; the added names follow it.
    const Lines hidden = {
        L"VAULT;RemoveSymbolicLinks;CreateSymbolicLinks;ReTargetSymbolicLinks;"
        L"CreateSymbolicLinksRollback;RemoveSymbolicLinksRollback;ReTargetSymbolicLinksRollback;"
        L"CreateSymbolicLinksCommit"};
    EXPECT_EQ(Rows(hiddenQuery), hidden);
    EXPECT_NE(out.find("  Property MsiHiddenProperties: the seven link list properties added\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(authoringtest::Summary(Check()), std::vector<std::string>{});

    // The package now lists the seven names, so this run must leave the value alone and must not
    // mention the property in its report.
    ASSERT_EQ(Add(), 0) << err;
    EXPECT_EQ(Rows(hiddenQuery), hidden) << "a second add adds nothing twice";
    EXPECT_EQ(out.find("MsiHiddenProperties"), std::string::npos) << out;

    // Writes a fresh package over the old one, this time without an MsiHiddenProperties row. The
    // empty result below shows that add does not create the row itself.
    WriteSkeleton({"INSERT INTO `Property` (`Property`, `Value`) VALUES ('VAULT', 'Vault 7')"});
    WriteLinks(vaultLink);
    ASSERT_EQ(Add(), 0) << err;
    EXPECT_EQ(Rows(hiddenQuery), Lines{});
}

TEST_F(AddCommand, ASecondRunReplacesTheLibrarysPiecesAndTheLinks) {
    WriteAddedPackage();
    // The Tessaline table is missing here because its content is meant to change; it is checked
    // separately below. The queries have no ORDER BY, so the comparison covers the order in which
    // rows come back as well as their values.
    const std::vector<std::wstring> queries = {
        L"SELECT * FROM `CustomAction`", L"SELECT * FROM `InstallExecuteSequence`",
        L"SELECT * FROM `_Validation`", L"SELECT `Name` FROM `Binary`"};
    std::vector<Lines> first;
    for (const std::wstring& query : queries)
        first.push_back(Rows(query));

    // One link instead of three, so rows left over from the first run would show. Its ReTarget is
    // an explicit 0, which must be stored as 0 and not as an empty value.
    WriteLinks(
        "Id,Symlink,Target,Condition,ReTarget,Exclude\n"
        "OnlyLink,[INSTALLDIR]only,[INSTALLDIR]readme.txt,,0,\n");
    ASSERT_EQ(Add(), 0) << err;
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_EQ(Rows(queries[i]), first[i]) << "not the same after a second add: "
                                              << std::string(queries[i].begin(), queries[i].end());
    EXPECT_EQ(Rows(L"SELECT * FROM `Tessaline`"),
              Lines{L"OnlyLink|[INSTALLDIR]only|[INSTALLDIR]readme.txt||0|"})
        << "the table holds the new file's links only";
}

TEST_F(AddCommand, OutputLeavesThePackageAsItIsAndInPlaceKeepsItsMode) {
    WriteSkeleton();
    WriteLinks(kDemoLinks);
    const std::string before = Bytes(package);
    const std::string output = temp.Path() + "/with-links.msi";
    ASSERT_EQ(Add({"--output", output}), 0) << err;
    EXPECT_EQ(Bytes(package), before);
    // The whole folder is compared, so a leftover working file would fail the test too. Names are
    // sorted by byte value, which puts the capital T first.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Tessaline.dll", "links.csv",
                                                         "product.msi", "with-links.msi"}));

    // Writing in place swaps a newly written file for the package, and a new file would have a
    // mode of its own. 0640 is set first so that a mode that is not carried over can be told
    // apart.
    ASSERT_EQ(chmod(package.c_str(), 0640), 0);
    ASSERT_EQ(Add(), 0) << err;
    struct stat status;
    ASSERT_EQ(stat(package.c_str(), &status), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(Rows(L"SELECT `Tessaline` FROM `Tessaline`").size(), 3u);
}

// A new refusal is one more row in the table. The expected text is compared whole, so a second
// line of output or a changed word fails the case.
TEST_F(AddCommand, RefusesWithOneLineAndLeavesThePackageUntouched) {
    const struct {
        const char* what;
        std::vector<std::string> skeletonExtra;
        std::string links;
        std::vector<std::string> arguments;  // empty: the fixture's add
        std::string line;
    } cases[] = {
        {"a wrong header",
         {},
         "Id,Path,Target,Condition,ReTarget,Exclude\n",
         {},
         "links.csv: line 1: the header is 'Id,Path,Target,Condition,ReTarget,Exclude', not "
         "Id,Symlink,Target,Condition,ReTarget,Exclude"},
        {"duplicate Ids",
         {},
         std::string(kDemoLinks) + "ReadmeLink,[INSTALLDIR]x,[INSTALLDIR]y,,,\n",
         {},
         "links.csv: line 5: the Id 'ReadmeLink' is already used on line 3"},
        {"an Id too long",
         {},
         "Id,Symlink,Target,Condition,ReTarget,Exclude\n" + std::string(80, 'L') + ",a,b,,,\n",
         {},
         "links.csv: line 2: the Id '" + std::string(80, 'L') +
             "' is 80 characters long; the key column holds 72"},
        {"a ReTarget too large",
         {},
         "Id,Symlink,Target,Condition,ReTarget,Exclude\nA,a,b,,99999,\n",
         {},
         "links.csv: line 2: the ReTarget of 'A' is '99999': it must be empty or an integer "
         "from -32767 to 32767 (the column is I2); ScanTable hands it on and any value but 0 "
         "lets the link be re-pointed"},
        {"a custom action of the package's own under a recipe name",
         {"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
          "('ScanTable', 1, 'VendorDll', 'ScanForUpdates')"},
         kDemoLinks,
         {},
         "PKG: the package has a custom action ScanTable of its own (type 1, source VendorDll, "
         "target ScanForUpdates), which add would replace: rename that action in the package "
         "first"},
        {"a character the code page lacks",
         {},
         "Id,Symlink,Target,Condition,ReTarget,Exclude\nA,[INSTALLDIR]\xE2\x86\x92,b,,,\n",
         {},
         "links.csv: line 2: the Symlink of 'A' holds a character the package's code page "
         "(Windows-1252) cannot store"},
        {"no room after CostFinalize",
         {"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('Mine', 1001)"},
         kDemoLinks,
         {},
         "PKG: no free sequence number after CostFinalize (1000) for ScanTable: Mine holds 1001; "
         "move that row or renumber the sequence"},
        {"a missing DLL",
         {},
         kDemoLinks,
         {"add", "PKG", "--links", "LINKS", "--dll", "/no/such.dll"},
         "PKG: the DLL '/no/such.dll' does not exist"},
        {"no DLL for the platform",
         {},
         kDemoLinks,
         {"add", "PKG", "--links", "LINKS"},
         "PKG: the package's summary information names no platform (Template): give --dll"},
        {"a missing links file",
         {},
         "",
         {"add", "PKG", "--links", "/no/links.csv", "--dll", "DLL"},
         "/no/links.csv: cannot read '/no/links.csv': no such file"},
    };
    for (const auto& c : cases) {
        // Package and links are rewritten for each case, so one case cannot influence the next.
        // The snapshots come after this, since they must hold the state that add is given.
        WriteSkeleton(c.skeletonExtra);
        WriteLinks(c.links);
        const std::string before = Bytes(package);
        const std::vector<std::string> entries = FolderEntries();
        std::vector<std::string> arguments = c.arguments;
        // Replaces an argument when it equals a placeholder as a whole; a path such as
        // /no/such.dll passes through as it is.
        for (std::string& argument : arguments)
            argument = argument == "PKG"     ? package
                       : argument == "LINKS" ? links
                       : argument == "DLL"   ? dll
                                             : argument;
        const int status = arguments.empty() ? Add() : Run(arguments);
        EXPECT_EQ(status, 1) << c.what;
        std::string line = c.line;
        // A find at position 0 tests for a prefix: PKG is 3 characters long and links.csv 9, and
        // what follows them is kept. The line that begins with /no/links.csv matches neither and
        // is compared as written.
        if (line.rfind("PKG", 0) == 0)
            line = package + line.substr(3);
        else if (line.rfind("links.csv", 0) == 0)
            line = links + line.substr(9);
        EXPECT_EQ(err, "tessaline add: " + line + "\n") << c.what;
        EXPECT_EQ(Bytes(package), before) << c.what;
        EXPECT_EQ(FolderEntries(), entries) << c.what << ": a file was left behind";
    }
}

// A Binary row of the recipe's name that holds another DLL is the package's
// own: add refuses rather than replace it.
TEST_F(AddCommand, RefusesToReplaceABinaryRowOfThePackagesOwn) {
    WriteSkeleton();
    WriteLinks(kDemoLinks);
    // Add recognises its own row by more than the name, so the stream holds bytes that are no DLL
    // of Tessaline's. The snapshot is taken after this insertion, which itself rewrites the
    // package.
    InsertStream(L"INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)", L"TessalineDll",
                 "the vendor's own");
    const std::string before = Bytes(package);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(err, "tessaline add: " + package +
                       ": the package has a Binary row TessalineDll of its own that is not "
                       "Tessaline's DLL, which add would replace: rename that row in the package "
                       "first\n");
    EXPECT_EQ(Bytes(package), before);
}

// Without --dll, a package that carries Tessaline's DLL keeps it unless the
// DLL beside the command is newer; either way the report says which.
TEST_F(AddCommand, KeepsThePackagesOwnDllUnlessTheCommandsIsNewer) {
    // Run gives <temp>/bin as the command's folder, and the DLL for an Intel package is looked for
    // in x86 next to it. The fixture's own Tessaline.dll lies elsewhere and plays no part here.
    const std::string own = temp.Path() + "/x86/Tessaline.dll";  // beside <temp>/bin
    std::filesystem::create_directories(temp.Path() + "/x86");
    std::filesystem::create_directories(temp.Path() + "/bin");
    // Overwrites the DLL beside the command with one of the given version and returns its bytes,
    // to be compared with what the package ends up holding.
    const auto ownVersion = [&own](std::array<unsigned, 4> version) {
        testsupport::TestDll dll;
        dll.version = version;
        std::ofstream(own, std::ios::binary) << testsupport::TestDllBytes(dll);
        return testsupport::TestDllBytes(dll);
    };
    WriteSkeleton();
    // Names the platform. Without it add could not choose a folder and would ask for --dll, as the
    // refusal test shows.
    SetTemplate("Intel;1033");
    WriteLinks(kDemoLinks);
    const std::string first = ownVersion({1, 0, 0, 0});
    // Calls Run and not Add, because Add passes --dll and so would skip the choice under test. The
    // package has no DLL yet, so it takes 1.0.0.0.
    ASSERT_EQ(Run({"add", package, "--links", links}), 0) << err;
    EXPECT_EQ(Binary(L"TessalineDll"), first);

    ownVersion({0, 9, 0, 0});
    ASSERT_EQ(Run({"add", package, "--links", links}), 0) << err;
    EXPECT_EQ(Binary(L"TessalineDll"), first) << "the package's own is newer";
    EXPECT_NE(out.find("  Binary TessalineDll: the package's own, kept (1.0.0.0): " + own +
                       " is not newer\n"),
              std::string::npos)
        << out;

    const std::string newer = ownVersion({2, 0, 0, 0});
    ASSERT_EQ(Run({"add", package, "--links", links}), 0) << err;
    EXPECT_EQ(Binary(L"TessalineDll"), newer);
    EXPECT_NE(out.find("  Binary TessalineDll: " + own +
                       " (2.0.0.0, newer than the package's 1.0.0.0)\n"),
              std::string::npos)
        << out;

    std::filesystem::remove(own);
    ASSERT_EQ(Run({"add", package, "--links", links}), 0) << "none beside the command: " << err;
    EXPECT_EQ(Binary(L"TessalineDll"), newer);
}

// A signed package: the change breaks the signature, and add says so and
// how to sign again.
TEST_F(AddCommand, WarnsThatTheChangeBreaksASignature) {
    WriteSkeleton();
    WriteLinks(kDemoLinks);
    // The name is split into two literals on purpose: D is a hexadecimal digit, so in a single
    // literal the escape would swallow it and give another character. The content need not be a
    // real signature, as the stream's presence is what add reports.
    InsertStream(L"INSERT INTO `_Streams` (`Name`, `Data`) VALUES (?, ?)",
                 L"\x05"
                 L"DigitalSignature",
                 "a PKCS #7 signature");
    // The signature is a warning and not a refusal: the status is 0 although err holds text.
    ASSERT_EQ(Add(), 0) << err;
    EXPECT_EQ(err, "tessaline add: warning: " + package +
                       " is signed, and the change breaks its signature: sign " + package +
                       " again (osslsigncode sign ... -in " + package +
                       " -out SIGNED.msi; the authors' guide, \"Signing the DLL and the "
                       "package\")\n");
}

// The package is written whole before it takes the output's name: when that
// last step fails (here the output names a folder), the written file goes.
TEST_F(AddCommand, ALastStepThatFailsLeavesNoStagedFile) {
    WriteSkeleton();
    WriteLinks(kDemoLinks);
    const std::string output = temp.Path() + "/out.msi";
    // A folder under the output's name makes the final replacement fail after the package has been
    // written in full. The file inside it serves to show that the folder is not emptied or
    // replaced either.
    ASSERT_EQ(mkdir(output.c_str(), 0755), 0);
    std::ofstream(output + "/keep.txt") << "kept\n";
    const std::string before = Bytes(package);
    const std::vector<std::string> entries = FolderEntries();

    EXPECT_EQ(Add({"--output", output}), 1);
    // Compares the beginning only, because the rest is the reason for the failure, whose wording
    // this test leaves open.
    EXPECT_EQ(err.rfind("tessaline add: cannot replace '" + output + "': ", 0), 0u) << err;
    EXPECT_EQ(FolderEntries(), entries) << "a staged file was left beside the output";
    EXPECT_EQ(Bytes(package), before);
    EXPECT_EQ(Bytes(output + "/keep.txt"), "kept\n");
}

TEST_F(AddCommand, RefusesAFileThatIsNoPackage) {
    // Takes the place of WriteSkeleton, so the path exists but cannot be opened as a database.
    std::ofstream(package) << "not a package\n";
    WriteLinks(kDemoLinks);
    // Status 2 sets an unreadable package apart from the refusals above, which return 1 for a
    // package that was read.
    EXPECT_EQ(Add(), 2) << "a package that cannot be read, as for check and list";
    EXPECT_EQ(err,
              "tessaline add: cannot read package '" + package + "': not an installer package\n");
    EXPECT_EQ(Bytes(package), "not a package\n");
    EXPECT_EQ(FolderEntries(),
              (std::vector<std::string>{"Tessaline.dll", "links.csv", "product.msi"}));
}

}  // namespace
