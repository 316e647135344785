// tessaline check: a package that add made is clean, and each package broken
// in one way gives exactly that finding.
#include <gtest/gtest.h>

#include "AuthoringFixture.h"
#include "platform/UnicodeText.h"
#include "tools/tessaline/LinkTableDeclaration.h"

namespace {

using authoringtest::AuthoringFixture;
using Codes = std::vector<std::string>;

class CheckCommand : public AuthoringFixture {};

// The table `add` writes with one part of its declaration replaced.
std::wstring AddedTableWith(const std::wstring& part, const std::wstring& replacement) {
    std::wstring sql = unicode::Utf8ToWide(tessaline::CreateLinkTableSql());
    const size_t at = sql.find(part);
    EXPECT_NE(at, std::wstring::npos) << "no " << unicode::WideToUtf8(part);
    return at == std::wstring::npos ? sql : sql.replace(at, part.size(), replacement);
}

// The Tessaline table with ReTarget_ as text, as a hand-made package may
// declare it, holding the demo's rows.
std::vector<std::wstring> TextReTargetTable(const std::wstring& reTarget) {
    return {L"DROP TABLE `Tessaline`",
            AddedTableWith(L"`ReTarget_` SHORT", L"`ReTarget_` LONGCHAR"),
            L"INSERT INTO `Tessaline` (`Tessaline`, `Symlink_`, `Target_`, `ReTarget_`) VALUES "
            L"('CurrentLink', '[INSTALLDIR]current', '[APPSDIR]App 1.2', '" +
                reTarget + L"')"};
}

std::wstring SetLink(const std::wstring& column, const std::wstring& value,
                     const std::wstring& row = L"CurrentLink") {
    return L"UPDATE `Tessaline` SET `" + column + L"` = '" + value + L"' WHERE `Tessaline` = '" +
           row + L"'";
}

std::wstring AddLink(const std::wstring& id, const std::wstring& symlink,
                     const std::wstring& condition = L"") {
    return L"INSERT INTO `Tessaline` (`Tessaline`, `Symlink_`, `Target_`" +
           std::wstring(condition.empty() ? L"" : L", `Condition_`") + L") VALUES ('" + id +
           L"', '" + symlink + L"', '[INSTALLDIR]readme.txt'" +
           (condition.empty() ? L"" : L", '" + condition + L"'") + L")";
}

std::wstring Sequence(const std::wstring& action, int number) {
    return L"UPDATE `InstallExecuteSequence` SET `Sequence` = " + std::to_wstring(number) +
           L" WHERE `Action` = '" + action + L"'";
}

std::wstring Condition(const std::wstring& action, const std::wstring& condition) {
    return L"UPDATE `InstallExecuteSequence` SET `Condition` = '" + condition +
           L"' WHERE `Action` = '" + action + L"'";
}

TEST_F(CheckCommand, APackageAddMadeHasNoFindingAndExitsZero) {
    WriteAddedPackage();
    EXPECT_EQ(Run({"check", package}), 0) << out;
    EXPECT_EQ(out, package + ": 0 errors, 0 warnings\n");
    EXPECT_EQ(Run({"check", package, "--json"}), 0);
    EXPECT_EQ(out, "{\"findings\": []}\n");
}

TEST_F(CheckCommand, EachBrokenPackageGivesExactlyItsFault) {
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
        {"a rollback between InstallFiles and its action",
         {Sequence(L"CreateSymbolicLinks", 4005), Sequence(L"ReTargetSymbolicLinksRollback", 4006),
          Sequence(L"ReTargetSymbolicLinks", 4007), Sequence(L"CreateSymbolicLinksRollback", 4003)},
         {"TSL013 error CreateSymbolicLinksRollback"}},
        {"the removal before RemoveFolders",
         {L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES "
          L"('RemoveFolders', 3600)"},
         {"TSL043 error RemoveSymbolicLinks"}},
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
        {"a UNC path collapsed by nothing", {SetLink(L"Symlink_", L"\\\\server\\share\\x")}, {}},
        {"an environment variable",
         {SetLink(L"Target_", L"[%ProgramFiles]\\App")},
         {"TSL034 warning CurrentLink"}},
        {"a per-user folder in a per-machine package",
         {SetLink(L"Symlink_", L"[AppDataFolder]Demo\\current")},
         {"TSL035 warning CurrentLink"}},
        {"a file path", {SetLink(L"Target_", L"[#App12File]")}, {"TSL036 error CurrentLink"}},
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
         {SetLink(L"Target_", L"[INSTALLDIR]a\x01")},
         {"TSL041 error CurrentLink"}},
    };
    for (const auto& c : cases) {
        WriteAddedPackage();
        Change(c.change);
        EXPECT_EQ(authoringtest::Summary(Check()), c.findings) << c.fault;
        const bool errors =
            !c.findings.empty() && c.findings[0].find(" error ") != std::string::npos;
        EXPECT_EQ(Run({"check", package}), errors ? 1 : 0) << c.fault << "\n" << out;
    }
}

TEST_F(CheckCommand, PrintsEachFindingWithItsFixForPeopleAndAsJson) {
    WriteAddedPackage();
    Change({SetLink(L"Symlink_", L"[INSTALDIR]current"), SetLink(L"Exclude_", L"b\"*")});
    ASSERT_EQ(Run({"check", package}), 1);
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

    ASSERT_EQ(Run({"check", package, "--json"}), 1);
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

TEST_F(CheckCommand, BadUsageAndUnreadablePackagesExitTwo) {
    EXPECT_EQ(Run({"check"}), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')), "tessaline: no package given");
    EXPECT_NE(err.find("Usage: tessaline add"), std::string::npos);
    EXPECT_EQ(Run({"check", package, "--links", "x"}), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')), "tessaline: unknown option '--links' for check");
    EXPECT_EQ(Run({"check", temp.Path() + "/none.msi"}), 2);
    EXPECT_EQ(
        err, "tessaline check: cannot read package '" + temp.Path() + "/none.msi': no such file\n");
}

}  // namespace
