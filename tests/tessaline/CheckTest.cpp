// tessaline check: a package that add made is clean, and each package broken
// in one way gives exactly that finding.
#include <gtest/gtest.h>

#include "AuthoringFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/TestDll.h"
#include "platform/UnicodeText.h"
#include "module/LinkTableDeclaration.h"

namespace {

using authoringtest::AuthoringFixture;
using Codes = std::vector<std::string>;

// The differential test of the Windows build runs the broken packages below
// through both builds: with TESSALINE_KEEP_PACKAGES naming a folder, each
// case's package is copied there as NN.msi.
void KeepPackage(const std::string& package, size_t index) {
    // getenv answers null when the variable is unset, so an ordinary run copies nothing. The
    // folder named must already exist, as copy_file makes no directories.
    const char* folder = std::getenv("TESSALINE_KEEP_PACKAGES");
    if (!folder)
        return;
    // Padded to two digits so that the files sort by case: index 7 gives 07.msi and 12 gives
    // 12.msi. From 100 on the name has three digits.
    const std::string name = (index < 10 ? "0" : "") + std::to_string(index) + ".msi";
    // Without overwrite_existing a second run into the same folder would throw on the first file.
    // This overload reports its other failures by exception too, so a copy that fails also fails
    // the test.
    std::filesystem::copy_file(package, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing);
}

// Each TEST_F gets a fixture of its own, but the cases looped over inside one test share its
// package file. They write the package again first, so that no change of an earlier case stays in
// it.
class CheckCommand : public AuthoringFixture {};

// The table `add` writes with one part of its declaration replaced.
std::wstring AddedTableWith(const std::wstring& part, const std::wstring& replacement) {
    // Starts from the module's own CREATE statement instead of a second copy here, so a change to
    // the table's declaration reaches these cases too.
    std::wstring sql = unicode::Utf8ToWide(actions::CreateLinkTableSql());
    // Only the first match is replaced, and `part` must be spelt as the declaration has it,
    // backquotes and spaces included. To drop a column the comma before it goes too: ", `Exclude_`
    // LONGCHAR" replaced by nothing.
    const size_t at = sql.find(part);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so only fit
    // functions that return void.
    EXPECT_NE(at, std::wstring::npos) << "no " << unicode::WideToUtf8(part);
    // replace at npos would throw; the unchanged statement lets the case run on, with the failure
    // above naming the part that was not found.
    return at == std::wstring::npos ? sql : sql.replace(at, part.size(), replacement);
}

// The Tessaline table with ReTarget_ as text, as a hand-made package may
// declare it, holding the demo's rows.
std::vector<std::wstring> TextReTargetTable(const std::wstring& reTarget) {
    // The order matters: the old table has to go before one of the same name can be made, and its
    // rows go with it. One row, CurrentLink, is put back, with no Condition_ or Exclude_.
    // `reTarget` is written in quotes because the column now holds text, which is what lets "yes"
    // in.
    return {L"DROP TABLE `Tessaline`",
            AddedTableWith(L"`ReTarget_` SHORT", L"`ReTarget_` LONGCHAR"),
            L"INSERT INTO `Tessaline` (`Tessaline`, `Symlink_`, `Target_`, `ReTarget_`) VALUES "
            L"('CurrentLink', '[INSTALLDIR]current', '[APPSDIR]App 1.2', '" +
                reTarget + L"')"};
}

// Changes one column of a row that is already there; the default row is the demo's directory link
// that may be re-pointed. The value goes between single quotes as it is, so it must not hold one
// itself. Numbers are quoted as well, as in the "0" given for ReTarget_ further down.
std::wstring SetLink(const std::wstring& column, const std::wstring& value,
                     const std::wstring& row = L"CurrentLink") {
    // An UPDATE that matches no row changes nothing, so `row` must be the key of a row the package
    // has.
    return L"UPDATE `Tessaline` SET `" + column + L"` = '" + value + L"' WHERE `Tessaline` = '" +
           row + L"'";
}

// Adds a row that targets readme.txt and leaves ReTarget_ and Exclude_ unset, so the new link
// itself is not one to re-target. Cases that need another target write their own INSERT.
std::wstring AddLink(const std::wstring& id, const std::wstring& symlink,
                     const std::wstring& condition = L"") {
    // The column and its value are left out together when there is no condition, as the two lists
    // must have the same length. The std::wstring around the first choice is needed: two plain
    // literals cannot be joined with +.
    return L"INSERT INTO `Tessaline` (`Tessaline`, `Symlink_`, `Target_`" +
           std::wstring(condition.empty() ? L"" : L", `Condition_`") + L") VALUES ('" + id +
           L"', '" + symlink + L"', '[INSTALLDIR]readme.txt'" +
           (condition.empty() ? L"" : L", '" + condition + L"'") + L")";
}

// `change` on a package that also lays out App 1.2's app.txt (component
// App12, file App12File).
std::vector<std::wstring> WithFile(std::vector<std::wstring> change) {
    // The file's rows go in before `change`, so that a change can refer to APP12DIR, App12 or
    // App12File, or alter them.
    std::vector<std::wstring> statements;
    for (const std::string& statement : authoringtest::App12FileSql())
        statements.push_back(unicode::Utf8ToWide(statement));
    statements.insert(statements.end(), change.begin(), change.end());
    return statements;
}

// Moves an action that is already in the sequence; one that is not there needs an INSERT, as the
// RemoveExistingProducts cases do. The numbers are chosen against the package's own: CostFinalize
// 1000, RemoveSymbolicLinks 3501, InstallFiles 4000, CreateSymbolicLinks 4001.
std::wstring Sequence(const std::wstring& action, int number) {
    return L"UPDATE `InstallExecuteSequence` SET `Sequence` = " + std::to_wstring(number) +
           L" WHERE `Action` = '" + action + L"'";
}

// The condition stands between single quotes, so text inside it takes double quotes, as in
// REMOVE~="ALL".
std::wstring Condition(const std::wstring& action, const std::wstring& condition) {
    return L"UPDATE `InstallExecuteSequence` SET `Condition` = '" + condition +
           L"' WHERE `Action` = '" + action + L"'";
}

// MsiHiddenProperties set to `names`.
std::wstring HiddenProperties(const std::wstring& names) {
    // Property is the table's key, so a package takes this statement once. The names are separated
    // by semicolons; one case puts a space after a semicolon and expects the name behind it to
    // count all the same.
    return L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('MsiHiddenProperties', '" +
           names + L"')";
}

// VAULT needs a value, or a path that uses it would be reported as holding an unset property and
// not only for the hidden one.
const wchar_t* const SetVault =
    L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('VAULT', 'Vault 7')";

// The baseline for the cases below: a finding on the unchanged package would turn up in each of
// them as well. It also fixes both empty outputs, the plain one with its count line alone and the
// JSON one with its list closed on the same line.
TEST_F(CheckCommand, APackageAddMadeHasNoFindingAndExitsZero) {
    WriteAddedPackage();
    EXPECT_EQ(Run({"check", package}), 0) << out;
    EXPECT_EQ(out, package + ": 0 errors, 0 warnings\n");
    EXPECT_EQ(Run({"check", package, "--json"}), 0);
    EXPECT_EQ(out, "{\"findings\": []}\n");
}

// The list of findings is compared whole and in order, so a finding too many, one missing or two
// swapped fails the case. Several cases expect two or more because one change breaks several
// rules, and those with an empty list mark where a rule stops: a property set at 1000 is still in
// time for ScanTable, one set at 1100 is not.
TEST_F(CheckCommand, EachBrokenPackageGivesExactlyItsFault) {
    // Lengths are picked to break one limit at a time. INSTALLDIR has 28 characters, so with a
    // folder name of 230 and "\current" the path has 266, over Windows' 260, while no name passes
    // 255. The name of 256 stands behind \\?\, which lifts the limit on the whole path, so that
    // only the name is too long.
    const struct {
        const char* fault;
        std::vector<std::wstring> change;
        Codes findings;  // "code severity row"
    } cases[] = {
        // The faults every author can make; one finding each.
        {"an immediate CreateSymbolicLinks",
         {L"UPDATE `CustomAction` SET `Type` = 1 WHERE `Action` = 'CreateSymbolicLinks'"},
         {"TSL003 error CreateSymbolicLinks"}},
        {"a rollback after its action",
         {Sequence(L"CreateSymbolicLinksRollback", 4003)},
         {"TSL014 error CreateSymbolicLinksRollback"}},
        {"ScanTable before CostFinalize",
         {Sequence(L"ScanTable", 999)},
         {"TSL011 error ScanTable"}},
        {"a missing action",
         {L"DELETE FROM `CustomAction` WHERE `Action` = 'ReTargetSymbolicLinks'"},
         {"TSL001 error ReTargetSymbolicLinks"}},
        {"a condition that does not parse",
         {SetLink(L"Condition_", L"((")},
         {"TSL030 error CurrentLink"}},
        {"an unset property in a path",
         {SetLink(L"Symlink_", L"[INSTALDIR]current")},
         {"TSL032 error CurrentLink"}},
        {"a duplicate link", {AddLink(L"Again", L"[INSTALLDIR]Current\\")}, {"TSL037 error Again"}},
        // The same path once read as the actions read it.
        {"a duplicate link through \"..\"",
         {AddLink(L"Again", L"[INSTALLDIR]gone\\..\\current")},
         {"TSL037 error Again"}},
        {"a duplicate link with a trailing period",
         {AddLink(L"Again", L"[INSTALLDIR]/current.")},
         {"TSL037 error Again", "TSL059 warning Again"}},
        {"a non-integer ReTarget", TextReTargetTable(L"yes"), {"TSL039 error CurrentLink"}},
        {"a missing _Validation row",
         {L"DELETE FROM `_Validation` WHERE `Table` = 'Tessaline' AND `Column` = 'Exclude_'"},
         {"TSL023 error Tessaline/Exclude_"}},
        // More of what the guide asks for.
        {"a wrong export",
         {L"UPDATE `CustomAction` SET `Target` = 'CreateLinks' WHERE `Action` = "
          L"'RemoveSymbolicLinks'"},
         {"TSL002 error RemoveSymbolicLinks"}},
        {"an impersonated deferred action",
         {L"UPDATE `CustomAction` SET `Type` = 1025 WHERE `Action` = 'RemoveSymbolicLinks'"},
         {"TSL003 error RemoveSymbolicLinks"}},
        {"a rollback without the rollback bit",
         {L"UPDATE `CustomAction` SET `Type` = 3073 WHERE `Action` = "
          L"'RemoveSymbolicLinksRollback'"},
         {"TSL003 error RemoveSymbolicLinksRollback"}},
        {"no Binary row",
         {L"DELETE FROM `Binary` WHERE `Name` = 'TessalineDll'"},
         {"TSL004 error ScanTable", "TSL004 error RemoveSymbolicLinksRollback",
          "TSL004 error RemoveSymbolicLinks", "TSL004 error CreateSymbolicLinksRollback",
          "TSL004 error CreateSymbolicLinks", "TSL004 error ReTargetSymbolicLinksRollback",
          "TSL004 error ReTargetSymbolicLinks", "TSL004 error CreateSymbolicLinksCommit"}},
        {"a deferred action ScanTable writes no data for",
         {L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
          L"('MakeLinks', 3073, 'TessalineDll', 'CreateLinks')"},
         {"TSL005 error MakeLinks"}},
        {"an action not sequenced",
         {L"DELETE FROM `InstallExecuteSequence` WHERE `Action` = 'RemoveSymbolicLinks'"},
         {"TSL010 error RemoveSymbolicLinks"}},
        {"a deferred action before ScanTable",
         {Sequence(L"ScanTable", 3600)},
         {"TSL012 error ScanTable", "TSL012 error ScanTable"}},
        {"CreateSymbolicLinks before InstallFiles",
         {Sequence(L"CreateSymbolicLinks", 3998)},
         {"TSL013 error CreateSymbolicLinks"}},
        // Two actions on one number run in no defined order: the anchor's own
        // number is not after it, nor before it.
        {"CreateSymbolicLinks on InstallFiles' own number",
         {Sequence(L"CreateSymbolicLinks", 4000)},
         {"TSL013 error CreateSymbolicLinks"}},
        {"a rollback on its standard action's own number",
         {Sequence(L"RemoveSymbolicLinksRollback", 3500)},
         {"TSL013 error RemoveSymbolicLinksRollback"}},
        {"ScanTable on CostFinalize's own number",
         {Sequence(L"ScanTable", 1000)},
         {"TSL011 error ScanTable"}},
        {"a rollback between InstallFiles and its action",
         {Sequence(L"CreateSymbolicLinks", 4005), Sequence(L"ReTargetSymbolicLinksRollback", 4006),
          Sequence(L"ReTargetSymbolicLinks", 4007), Sequence(L"CreateSymbolicLinksRollback", 4003)},
         {"TSL013 error CreateSymbolicLinksRollback"}},
        {"the removal before RemoveFolders",
         {L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES "
          L"('RemoveFolders', 3600)"},
         {"TSL065 error RemoveSymbolicLinks"}},
        {"a deferred action outside the script",
         {Sequence(L"ReTargetSymbolicLinks", 6700)},
         {"TSL013 error ReTargetSymbolicLinks"}},
        {"a sequence condition that does not parse",
         {Condition(L"ReTargetSymbolicLinks", L"((")},
         {"TSL015 error ReTargetSymbolicLinks"}},
        {"ScanTable skipped on removal",
         {Condition(L"ScanTable", L"NOT Installed")},
         {"TSL016 error ScanTable"}},
        {"a late RemoveExistingProducts with the old removal conditions",
         {L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES "
          L"('RemoveExistingProducts', 6700)",
          Condition(L"RemoveSymbolicLinks", L"REMOVE~=\"ALL\""),
          Condition(L"RemoveSymbolicLinksRollback", L"REMOVE~=\"ALL\"")},
         {"TSL017 error RemoveSymbolicLinksRollback", "TSL017 error RemoveSymbolicLinks"}},
        {"an early RemoveExistingProducts with the old removal conditions",
         {L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES "
          L"('RemoveExistingProducts', 1501)",
          Condition(L"RemoveSymbolicLinks", L"REMOVE~=\"ALL\"")},
         {"TSL018 warning RemoveSymbolicLinks"}},
        {"the old recipe's creation condition",
         {Condition(L"CreateSymbolicLinks", L"NOT   installed")},
         {"TSL018 warning CreateSymbolicLinks"}},
        {"no Tessaline table",
         {L"DROP TABLE `Tessaline`",
          L"DELETE FROM `_Validation` WHERE `Table` = 'Tessaline' AND `Column` = 'Tessaline'"},
         {"TSL020 error "}},
        {"a column missing",
         {L"DROP TABLE `Tessaline`", AddedTableWith(L", `Exclude_` LONGCHAR", L"")},
         {"TSL021 error "}},
        {"no _Validation table", {L"DROP TABLE `_Validation`"}, {"TSL023 error "}},
        {"a condition that differs between passes",
         {SetLink(L"Condition_", L"NOT Installed")},
         {"TSL031 warning CurrentLink"}},
        {"a relative link path",
         {SetLink(L"Symlink_", L"links\\current")},
         {"TSL033 error CurrentLink"}},
        // Windows reads a relative target from the link's folder.
        {"a relative target", {SetLink(L"Target_", L"Apps\\App 1.2")}, {}},
        {"a UNC path collapsed by nothing", {SetLink(L"Symlink_", L"\\\\server\\share\\x")}, {}},
        {"an environment variable",
         {SetLink(L"Target_", L"[%ProgramFiles]\\Demo\\Apps\\App 1.2")},
         {"TSL034 warning CurrentLink", "TSL066 warning CurrentLink"}},
        {"a property a user may set in a repair",
         {L"INSERT INTO `Property` (`Property`, `Value`) VALUES "
          L"('SecureCustomProperties', 'OLDFOUND;LINKSDIR')",
          L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('LINKSDIR', 'C:\\Links\\')",
          SetLink(L"Symlink_", L"[LINKSDIR]current")},
         {"TSL066 warning CurrentLink"}},
        {"a per-user folder in a per-machine package",
         {SetLink(L"Symlink_", L"[AppDataFolder]Demo\\current")},
         {"TSL035 warning CurrentLink"}},
        {"a directory moved after ScanTable",
         {L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
          L"('MoveDemo', 35, 'INSTALLDIR', '[ProgramFilesFolder]Moved')",
          L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('MoveDemo', 1100)"},
         {"TSL050 warning MoveDemo"}},
        {"a property set after ScanTable",
         {L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
          L"('SetFlag', 51, 'DEMO_FLAG', '1')",
          L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('SetFlag', 1100)",
          SetLink(L"Condition_", L"DEMO_FLAG")},
         {"TSL050 warning SetFlag"}},
        {"a property set before ScanTable",
         {L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
          L"('SetFlag', 51, 'DEMO_FLAG', '1')",
          L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('SetFlag', 1000)",
          SetLink(L"Condition_", L"DEMO_FLAG")},
         {}},
        {"a misspelt file name in the package's folder",
         WithFile({SetLink(L"Target_", L"[APP12DIR]ap.txt", L"ReadmeLink")}),
         {"TSL056 warning ReadmeLink"}},
        // In App 1.2, which CurrentLink targets: inside its target too.
        {"a link path that is one of the package's files",
         WithFile({SetLink(L"Symlink_", L"[APP12DIR]APP.TXT", L"ReadmeLink")}),
         {"TSL042 warning ReadmeLink", "TSL057 error ReadmeLink"}},
        {"a link path that is one of the package's folders",
         WithFile({SetLink(L"Symlink_", L"[APPSDIR]App 1.2\\", L"ReadmeLink")}),
         {"TSL057 error ReadmeLink"}},
        {"a character Windows refuses",
         {SetLink(L"Symlink_", L"[INSTALLDIR]a<b")},
         {"TSL058 error CurrentLink"}},
        {"a stream name",
         {SetLink(L"Symlink_", L"[INSTALLDIR]current:x")},
         {"TSL058 error CurrentLink"}},
        {"a name over 255 characters",
         {SetLink(L"Symlink_", L"\\\\?\\C:\\" + std::wstring(256, L'n'))},
         {"TSL058 error CurrentLink"}},
        {"a path over the limit",
         {SetLink(L"Symlink_", L"[INSTALLDIR]" + std::wstring(230, L'n') + L"\\current")},
         {"TSL058 error CurrentLink"}},
        {"a trailing dot",
         {SetLink(L"Symlink_", L"[INSTALLDIR]current.")},
         {"TSL059 warning CurrentLink"}},
        {"a re-targeted link's target directly in a standard folder",
         {SetLink(L"Target_", L"[ProgramFilesFolder]App 1.2")},
         {"TSL061 warning CurrentLink"}},
        {"a re-targeted link's target without a version",
         {SetLink(L"Target_", L"[APPSDIR]Application")},
         {"TSL062 warning CurrentLink"}},
        {"a misspelt property in a condition",
         {SetLink(L"Condition_", L"VersonNT64")},
         {"TSL051 warning CurrentLink"}},
        {"a property only a command line gives",
         {SetLink(L"Condition_", L"MAKE_LINKS = \"1\"")},
         {"TSL051 warning CurrentLink"}},
        {"a per-user package",
         {L"DELETE FROM `Property` WHERE `Property` = 'ALLUSERS'"},
         {"TSL063 warning ALLUSERS"}},
        {"a package the user may install per user",
         {L"UPDATE `Property` SET `Value` = '2' WHERE `Property` = 'ALLUSERS'"},
         {"TSL063 warning ALLUSERS"}},
        {"a sequence row whose custom action is gone",
         {L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('SetMode', 700)"},
         {"TSL064 error SetMode"}},
        {"a component's folder",
         WithFile({SetLink(L"Target_", L"[$App12]")}),
         {"TSL036 error CurrentLink"}},
        // The installer gives a file's path in every pass, a removal too.
        {"a file's path", WithFile({SetLink(L"Target_", L"[#App12File]", L"ReadmeLink")}), {}},
        {"a short file path, read as the long one",
         WithFile({SetLink(L"Target_", L"[!App12File]", L"ReadmeLink")}),
         {}},
        {"a file key that names no file",
         WithFile({SetLink(L"Target_", L"[#App13File]")}),
         {"TSL032 error CurrentLink"}},
        {"a link inside another link",
         {AddLink(L"Inner", L"[INSTALLDIR]current\\inner")},
         {"TSL038 error Inner"}},
        {"a link inside another link's target",
         {AddLink(L"InTarget", L"[APPSDIR]App 1.2\\bin\\tool")},
         {"TSL042 warning InTarget"}},
        {"a duplicate under another condition",
         {AddLink(L"Other", L"[INSTALLDIR]current", L"VersionNT64")},
         {"TSL037 warning Other"}},
        {"a wildcard in Exclude_",
         {SetLink(L"Exclude_", L"App*beta")},
         {"TSL040 warning CurrentLink"}},
        {"a control character in a path",
         {SetLink(L"Target_", L"[INSTALLDIR]a\x01", L"ReadmeLink")},
         {"TSL041 error ReadmeLink", "TSL058 error ReadmeLink"}},
        {"a hidden property in a path, the link list's properties not hidden",
         {HiddenProperties(L"VAULT;CreateSymbolicLinks"), SetVault,
          SetLink(L"Target_", L"[INSTALLDIR][VAULT]\\App 1.2")},
         {"TSL043 warning CurrentLink"}},
        {"a hidden property in a path, the link list's properties hidden too",
         {HiddenProperties(L"VAULT; CreateSymbolicLinks;RemoveSymbolicLinks;ReTargetSymbolicLinks;"
                           L"CreateSymbolicLinksRollback;RemoveSymbolicLinksRollback;"
                           L"ReTargetSymbolicLinksRollback;CreateSymbolicLinksCommit"),
          SetVault, SetLink(L"Target_", L"[INSTALLDIR][VAULT]\\App 1.2")},
         {}},
        {"a hidden property no path uses", {HiddenProperties(L"VAULT"), SetVault}, {}},
    };
    // Sequence cases trace the same way. ScanTable at 3600 comes after the removal at 3501 and its
    // rollback, hence two findings that look alike. A creation rollback at 4003 with its action at
    // 4005 is in front of the action but behind InstallFiles at 4000, so TSL013 is reported and
    // not TSL014; the re-targeting pair moves to 4006 and 4007 to stay behind the creation.
    for (const auto& c : cases) {
        // Written anew for each case, or the faults of the earlier ones would add up.
        WriteAddedPackage();
        // The statements of a case run in the order listed: a DROP TABLE comes before the CREATE
        // TABLE of the same name.
        Change(c.change);
        // The index is the distance of `c` from the start of the array, which works only while `c`
        // is a reference and not a copy. The first case is 00.msi, and a case put in the middle
        // renumbers those after it. The copy is made before the checks, so a failing case is kept
        // too.
        KeepPackage(package, static_cast<size_t>(&c - cases));
        EXPECT_EQ(authoringtest::Summary(Check()), c.findings) << c.fault;
        // The exit status follows from the expected findings, so no case has to state it. The
        // spaces around "error" match the severity field alone, and the one behind it is there
        // even when the row is empty, as in "TSL020 error ". Warnings alone, or no findings,
        // expect 0; an error beside a warning expects 1.
        const bool errors = std::any_of(c.findings.begin(), c.findings.end(), [](const auto& f) {
            return f.find(" error ") != std::string::npos;
        });
        // Same package file as Check() above, now through the command, so that the exit status is
        // tested along with the findings.
        EXPECT_EQ(Run({"check", package}), errors ? 1 : 0) << c.fault << "\n" << out;
    }
}

// The 64-bit folders are no place for a 32-bit package's links.
TEST_F(CheckCommand, SixtyFourBitFoldersInAThirtyTwoBitPackage) {
    // One folder at a time on a fresh package, so that each must be recognised by itself.
    for (const wchar_t* folder :
         {L"[System64Folder]", L"[ProgramFiles64Folder]", L"[CommonFiles64Folder]"}) {
        WriteAddedPackage();
        // The Template names the platform; Intel makes the package a 32-bit one.
        SetTemplate("Intel;1033");
        Change({SetLink(L"Symlink_", folder + std::wstring(L"Demo\\current"))});
        EXPECT_EQ(authoringtest::Summary(Check()), Codes{"TSL060 error CurrentLink"})
            << unicode::WideToUtf8(folder);
    }
    // The other side of the rule: a 64-bit package whose only link lies in System64Folder has
    // nothing to report. It is built from the skeleton because the links file itself differs.
    WriteSkeleton();
    WriteLinks(
        "Id,Symlink,Target,Condition,ReTarget,Exclude\n"
        "Tool,[System64Folder]demo.dll,[INSTALLDIR]readme.txt,,,\n");
    // The DLL has to be x64 here, or the check would add its warning about a 32-bit DLL in an x64
    // package. The stream is a temporary, closed at the end of the statement, so the file is
    // complete when Add reads it.
    std::ofstream(dll, std::ios::binary) << testsupport::TestDllBytes([] {
        testsupport::TestDll x64;
        x64.x64 = true;
        return x64;
    }());
    ASSERT_EQ(Add(), 0) << err;
    SetTemplate("x64;1033");
    EXPECT_EQ(authoringtest::Summary(Check()), Codes{}) << "a 64-bit package";
}

// A link inside the targets of other rows names every one of them, and
// speaks of re-targeting for those that may be re-targeted only.
TEST_F(CheckCommand, ALinkInsideOtherTargetsNamesEachAndReTargetingWhereItApplies) {
    // CurrentLink and LegacyLink already target App 1.2, and Second joins them, so InTarget at App
    // 1.2\bin\tool lies inside three targets at once. Second has no ReTarget_, so the message may
    // speak of re-pointing for CurrentLink alone.
    WriteAddedPackage();
    Change(
        {L"INSERT INTO `Tessaline` (`Tessaline`, `Symlink_`, `Target_`) VALUES ('Second', "
         L"'[INSTALLDIR]second', '[APPSDIR]App 1.2')",
         AddLink(L"InTarget", L"[APPSDIR]App 1.2\\bin\\tool")});
    const tessaline::Findings findings = Check();
    // ASSERT, since the next statement indexes the first finding and an empty list must not get
    // that far.
    ASSERT_EQ(authoringtest::Summary(findings), Codes{"TSL042 warning InTarget"});
    EXPECT_EQ(findings.All()[0].message,
              L"InTarget has its link path inside the target of CurrentLink, LegacyLink, Second: "
              L"its link keeps that folder from looking gone, so RemoveLinks may keep "
              L"CurrentLink, LegacyLink, Second, and making it after the folder has gone makes "
              L"the folder anew, so ReTargetLinks never re-points CurrentLink");

    // Applied on top of the change above, not to a fresh package: InTarget is still inside the
    // three targets and still reported, but with CurrentLink's ReTarget_ at 0 the part about
    // ReTargetLinks must be gone. at(0) throws if the finding itself went away.
    Change({SetLink(L"ReTarget_", L"0")});
    EXPECT_EQ(Check().All().at(0).message.find(L"ReTargetLinks"), std::wstring::npos)
        << "no row left that re-targets";
}

// A rollback placed after the action it undoes is also on the wrong side of
// its standard action; the finding names the action it undoes, which is the
// fault to fix, and no second finding repeats it.
TEST_F(CheckCommand, ARollbackAfterItsActionIsReportedAgainstThatAction) {
    // Each number lies behind the action as well as its standard action: 4003 is past
    // CreateSymbolicLinks at 4001 and InstallFiles at 4000, and 3502 is past RemoveSymbolicLinks
    // at 3501. Both rules could speak, which is why the count of exactly one is tested first.
    const struct {
        const wchar_t* rollback;
        int number;
        const wchar_t* undone;  // as the message names it
    } cases[] = {
        {L"CreateSymbolicLinksRollback", 4003, L"CreateSymbolicLinks (4001)"},
        {L"RemoveSymbolicLinksRollback", 3502, L"RemoveSymbolicLinks (3501)"},
    };
    for (const auto& c : cases) {
        WriteAddedPackage();
        Change({Sequence(c.rollback, c.number)});
        const tessaline::Findings findings = Check();
        ASSERT_EQ(findings.All().size(), 1u) << unicode::WideToUtf8(c.rollback);
        const tessaline::Finding& finding = findings.All()[0];
        EXPECT_EQ(finding.row, c.rollback);
        // Looks for a part of the message only, so the rest can be reworded. The number in
        // brackets has to be that of the action undone, not of the rollback that was moved.
        EXPECT_NE(
            finding.message.find(L"comes after the action it undoes, " + std::wstring(c.undone)),
            std::wstring::npos)
            << unicode::WideToUtf8(finding.message);
    }
}

// The DLL the actions come from: a DLL at all, built for the package's
// platform, exporting the four actions, not older than the tool.
TEST_F(CheckCommand, TheLibrarysDllIsOneThePackageCanLoadAndCall) {
    const auto dllWith = [](bool x64, std::vector<std::string> exports, bool withVersion,
                            std::array<unsigned, 4> version) {
        testsupport::TestDll dll;
        dll.x64 = x64;
        dll.exports = std::move(exports);
        dll.withVersion = withVersion;
        dll.version = version;
        return testsupport::TestDllBytes(dll);
    };
    // The full export list comes from TestDll's default, so the cases that should pass keep up
    // with it.
    const std::vector<std::string> all = testsupport::TestDll().exports;
    // A platform mismatch is not judged the same both ways: an x64 DLL in a 32-bit package is an
    // error, a 32-bit DLL in an x64 package a warning. "MZ" is two bytes and no more, and gives
    // the one finding that it is no DLL, with none about platform, exports or version on top.
    const struct {
        const char* what;
        std::string bytes;
        const char* summaryTemplate;
        Codes findings;
    } cases[] = {
        {"this build's 32-bit DLL", dllWith(false, all, true, {}), "Intel;1033", {}},
        {"this build's x64 DLL", dllWith(true, all, true, {}), "x64;1033", {}},
        {"no DLL at all", "MZ", "Intel;1033", {"TSL052 error TessalineDll"}},
        {"an x64 DLL in a 32-bit package",
         dllWith(true, all, true, {}),
         "Intel;1033",
         {"TSL053 error TessalineDll"}},
        {"a 32-bit DLL in an x64 package",
         dllWith(false, all, true, {}),
         "x64;1033",
         {"TSL053 warning TessalineDll"}},
        {"another DLL",
         dllWith(false, {"DllMain", "ScanTable"}, true, {}),
         "Intel;1033",
         {"TSL054 error TessalineDll"}},
        {"an older DLL",
         dllWith(false, all, true, {0, 9, 9, 0}),
         "Intel;1033",
         {"TSL055 warning TessalineDll"}},
        {"a newer DLL", dllWith(false, all, true, {99, 0, 0, 0}), "Intel;1033", {}},
        {"a DLL without a version", dllWith(false, all, false, {}), "Intel;1033", {}},
    };
    for (const auto& c : cases) {
        // Back to the skeleton each time, because Add has to put the DLL of this case into a
        // package that has no links yet.
        WriteSkeleton();
        WriteLinks(authoringtest::kDemoLinks);
        std::ofstream(dll, std::ios::binary) << c.bytes;
        // Add must succeed with each of these DLLs, even the two bytes of "MZ"; telling them apart
        // is left to check.
        ASSERT_EQ(Add(), 0) << c.what << ": " << err;
        SetTemplate(c.summaryTemplate);
        EXPECT_EQ(authoringtest::Summary(Check()), c.findings) << c.what;
    }
    // The package is still that of the last case, the DLL without a version, and it has no
    // finding.
    const tessaline::Findings findings = Check();
    ASSERT_EQ(findings.All().size(), 0u);
    // LINKS.csv is still there from the loop, so only the package and the DLL are written again.
    // With ScanTable as the sole export, the one message must name the other three entry points.
    WriteSkeleton();
    std::ofstream(dll, std::ios::binary) << dllWith(false, {"ScanTable"}, true, {});
    ASSERT_EQ(Add(), 0) << err;
    EXPECT_EQ(Check().All().at(0).message,
              L"TessalineDll does not export CreateLinks, RemoveLinks, ReTargetLinks: the "
              L"actions that call them fail and the installation stops");
}

// Both outputs are compared to the last character, spacing included, so a change to a message, a
// fix text or a column width has to be made here too.
TEST_F(CheckCommand, PrintsEachFindingWithItsFixForPeopleAndAsJson) {
    WriteAddedPackage();
    // One error and one warning, so that both severities and the singular "1 error, 1 warning" are
    // printed. The value b"* holds a quote on purpose: the plain output shows it as it is, the
    // JSON must escape it.
    Change({SetLink(L"Symlink_", L"[INSTALDIR]current"), SetLink(L"Exclude_", L"b\"*")});
    ASSERT_EQ(Run({"check", package}), 1);
    // Columns are as wide as their longest entry and two spaces: 10 for SEVERITY, 8 for CODE, 23
    // for WHERE, since "Tessaline CurrentLink" has 21 characters. The fix is indented by the sum,
    // 41, and so stands under FINDING. The unset property formats to nothing, which leaves
    // "current".
    EXPECT_EQ(out,
              "SEVERITY  CODE    WHERE                  FINDING\n"
              "error     TSL032  Tessaline CurrentLink  Symlink_ refers to [INSTALDIR], which the "
              "package does not set: it formats to \"current\"\n"
              "                                         fix: correct the name, or set the "
              "property (Property table, Directory table, or a type 51 action before "
              "ScanTable)\n"
              "warning   TSL040  Tessaline CurrentLink  Exclude_ \"b\"*\" holds a wildcard: the "
              "filter matches plain pieces of names, so '*' and '?' match only themselves\n"
              "                                         fix: write the part the names to leave "
              "out share, without wildcards (beta|old)\n" +
                  package + ": 1 error, 1 warning\n");

    // Asking for JSON does not change the exit status: the one error still gives 1.
    ASSERT_EQ(Run({"check", package, "--json"}), 1);
    // One object a line, a comma after each but the last, and no line of totals. Three backslashes
    // and a quote in this source are a backslash and a quote in the output, the JSON escape.
    EXPECT_EQ(out,
              "{\"findings\": [\n"
              "  {\"severity\": \"error\", \"code\": \"TSL032\", \"table\": \"Tessaline\", "
              "\"row\": \"CurrentLink\", \"message\": \"Symlink_ refers to [INSTALDIR], which "
              "the package does not set: it formats to \\\"current\\\"\", \"fix\": \"correct "
              "the name, or set the property (Property table, Directory table, or a type 51 "
              "action before ScanTable)\"},\n"
              "  {\"severity\": \"warning\", \"code\": \"TSL040\", \"table\": \"Tessaline\", "
              "\"row\": \"CurrentLink\", \"message\": \"Exclude_ \\\"b\\\"*\\\" holds a "
              "wildcard: the filter matches plain pieces of names, so '*' and '?' match only "
              "themselves\", \"fix\": \"write the part the names to leave out share, without "
              "wildcards (beta|old)\"}\n"
              "]}\n");
}

// A package's text reaches the terminal as text: its control characters
// (an escape sequence, a NUL the formatting makes) are shown, not sent.
TEST_F(CheckCommand, ControlCharactersOfThePackageAreShownNotSent) {
    WriteAddedPackage();
    // The formatting turns [~] into a NUL, so that character appears only once the path is
    // formatted; the escape sequence and the 0x7F are in the table's text itself.
    Change({SetLink(L"Symlink_", L"[INSTALLDIR]a[~]b"),
            SetLink(L"Target_", L"[INSTALLDIR]\x1b[2J\x7f", L"ReadmeLink")});
    for (const char* command : {"check", "list"}) {
        // The exit status is left untested; what matters here is the text each command prints.
        Run({command, package});
        // The length 3 is needed: without it the string would end at the NUL and the search would
        // look for the other two characters only.
        EXPECT_EQ(out.find_first_of(std::string("\x1b\x7f\0", 3)), std::string::npos) << out;
        EXPECT_NE(out.find("\\x1B[2J\\x7F"), std::string::npos) << command << "\n" << out;
    }
    // `out` now holds what list printed, the last command of the loop, so this is a test of list's
    // formatted path.
    EXPECT_NE(out.find("a\\x00b"), std::string::npos) << out;
}

// Status 2 is for a check that could not be made, apart from 1 for a package with errors, so a
// script can tell the two.
TEST_F(CheckCommand, BadUsageAndUnreadablePackagesExitTwo) {
    // One line, not the whole help.
    EXPECT_EQ(Run({"check"}), 2);
    EXPECT_EQ(err, "tessaline: no package given (see --help)\n");
    // --links is an option of add. The test writes no package before this, and the message is
    // still about the option, so the arguments are judged before the file is opened.
    EXPECT_EQ(Run({"check", package, "--links", "x"}), 2);
    EXPECT_EQ(err, "tessaline: unknown option '--links' for check (see --help)\n");
    // Here the arguments are in order and the command itself fails, so the message begins with
    // "tessaline check" and gives the path and the reason instead of pointing to the help.
    EXPECT_EQ(Run({"check", temp.Path() + "/none.msi"}), 2);
    EXPECT_EQ(
        err, "tessaline check: cannot read package '" + temp.Path() + "/none.msi': no such file\n");
}

}  // namespace
