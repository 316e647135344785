// tessaline list against ScanTable itself: the simulator runs ScanTable on the
// same package with the same properties, and every row's outcome, path and
// condition result must be what list shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "AuthoringFixture.h"
#include "module/LinkListReader.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "sources/stdInstallLib/Session.h"
#include "tools/tessaline-sim/Simulator.h"
#include "tools/tessaline/CommandLine.h"
#include "tools/tessaline/ListCommand.h"

namespace {

using authoringtest::AuthoringFixture;
using tessaline::LinkOutcome;
using tessaline::ListedLink;

// Rows for every decision ScanTable makes. MODEDIR is set by a type 51 action
// sequenced before ScanTable.
const char* const kVariedLinks =
    "Id,Symlink,Target,Condition,ReTarget,Exclude\n"
    "Plain,[INSTALLDIR]current,[APPSDIR]App 1.2,,1,beta\n"
    "FalseByDefault,[INSTALLDIR]demo,[INSTALLDIR]readme.txt,\"DEMO = \"\"1\"\"\",,\n"
    "Unparsed,[INSTALLDIR]error,[INSTALLDIR]readme.txt,((,,\n"
    "Empty,[NOT_SET],[INSTALLDIR]readme.txt,,,\n"
    "Misspelt,[INSTALDIR]relative,[INSTALLDIR]readme.txt,,,\n"
    "Share,\\\\server\\share\\link,[INSTALLDIR]readme.txt,,,\n"
    "Runs,[INSTALLDIR]\\\\deep\\\\\\link,[INSTALLDIR]\\readme.txt,VersionNT OR 1,0,\n"
    "RemovalOnly,[INSTALLDIR]removal,[INSTALLDIR]readme.txt,\"REMOVE~=\"\"ALL\"\"\",,\n"
    "FromAction,[MODEDIR]mode,[INSTALLDIR]readme.txt,,,\n"
    "NoXml,[INSTALLDIR]noxml,[INSTALLDIR]readme.txt,,,a\x01z\n";

// What ScanTable logged for one row.
struct LoggedRow {
    std::wstring outcomeLine;  // the line after "Processing:"
    std::wstring failedLine;   // a "Failed: " line, or empty
};

struct ScanLog {
    std::vector<LoggedRow> rows;
    std::vector<std::pair<std::wstring, std::wstring>> scheduled;  // the link list's entries
};

ScanLog ReadScanLog(const std::string& simulatorOutput) {
    const std::wstring prefix = L"Tessaline:ScanTable: ";
    const std::wstring separator = prefix + std::wstring(51, L'#');
    ScanLog log;
    std::istringstream lines(simulatorOutput);
    bool inRow = false;
    for (std::string utf8; std::getline(lines, utf8);) {
        const std::wstring line = standin::FromUtf8(utf8);
        if (line == separator) {
            inRow = !inRow;
            continue;
        }
        if (line.rfind(prefix + L"output XML: ", 0) == 0) {
            const msistd::CMSIHANDLE session(standin::CreateSession(0), true);
            LinkListReader reader;
            EXPECT_TRUE(reader.Open(msistd::CSession(session.MsiHandle()),
                                    line.substr(prefix.size() + 12)));
            for (long i = 0; i < reader.Count(); ++i)
                log.scheduled.emplace_back(*reader.Value(i, L"symlink"),
                                           *reader.Value(i, L"target"));
        }
        if (!inRow || line.rfind(prefix + L"Processing: ", 0) == 0)
            continue;
        const std::wstring text = line.substr(prefix.size());
        if (text.rfind(L"Failed: ", 0) == 0)
            log.rows.back().failedLine = text;
        else
            log.rows.push_back({text, L""});
    }
    return log;
}

// The log's account of a row as list words it.
struct Expected {
    std::wstring condition;
    LinkOutcome outcome;
};

Expected FromLog(const LoggedRow& row) {
    const std::wstring& line = row.outcomeLine;
    Expected expected{L"", LinkOutcome::Scheduled};
    if (line == L"    no enought information. skip.")
        return {L"", LinkOutcome::NothingToLink};
    if (line.find(L"There isn't condition") != std::wstring::npos)
        expected.condition = L"none";
    else if (line.find(L"evaluated as TRUE") != std::wstring::npos)
        expected.condition = L"true";
    else if (line.find(L"evaluated as FALSE") != std::wstring::npos)
        expected = {L"false", LinkOutcome::ConditionFalse};
    else if (line.find(L"contains ERRORS") != std::wstring::npos)
        expected = {L"error", LinkOutcome::ConditionError};
    else
        ADD_FAILURE() << "unknown line: " << standin::ToUtf8(line);
    if (row.failedLine.rfind(L"Failed: the link path is not an absolute path: ", 0) == 0)
        expected.outcome = LinkOutcome::NotAbsolute;
    else if (!row.failedLine.empty())
        expected.outcome = LinkOutcome::NotXmlText;
    return expected;
}

class ListCommand : public AuthoringFixture {
protected:
    void WriteVariedPackage() {
        WriteSkeleton(
            {"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
             "('SetModeDir', 51, 'MODEDIR', '[ProgramFilesFolder]Modes\\')",
             "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES "
             "('SetModeDir', 950)"});
        WriteLinks(kVariedLinks);
        ASSERT_EQ(Add(), 0) << err;
    }

    // Runs ScanTable through the simulator and list with `arguments`
    // (a mode and properties), and compares them row by row.
    void ExpectAgreement(const std::vector<std::string>& arguments) {
        std::filesystem::create_directories(temp.Path() + "/C");
        std::vector<std::string> simulatorArguments = {"--drive", "C=" + temp.Path() + "/C"};
        simulatorArguments.insert(simulatorArguments.end(), arguments.begin(), arguments.end());
        simulatorArguments.push_back(package);
        std::ostringstream simulatorOut, simulatorErr;
        ASSERT_EQ(tessalinesim::RunSimulator(simulatorArguments, simulatorOut, simulatorErr), 0);
        const ScanLog log = ReadScanLog(simulatorOut.str());

        std::vector<std::string> listArguments = {"list", package};
        listArguments.insert(listArguments.end(), arguments.begin(), arguments.end());
        tessaline::Options options;
        std::string error;
        ASSERT_TRUE(tessaline::ParseCommandLine(listArguments, options, error)) << error;
        const msistd::CMSIHANDLE database(standin::OpenDatabase(package, &error), true);
        std::vector<ListedLink> links;
        std::vector<std::wstring> notes;
        std::wstring problem;
        ASSERT_TRUE(tessaline::ListLinks(database.MsiHandle(), options, links, notes, problem));
        EXPECT_TRUE(notes.empty());

        ASSERT_EQ(links.size(), log.rows.size()) << simulatorOut.str();
        std::vector<std::pair<std::wstring, std::wstring>> scheduled;
        for (size_t i = 0; i < links.size(); ++i) {
            const ListedLink& link = links[i];
            const Expected expected = FromLog(log.rows[i]);
            const std::string id = standin::ToUtf8(link.row.key);
            EXPECT_EQ(link.schedule.outcome, expected.outcome) << id;
            if (expected.outcome != LinkOutcome::NothingToLink) {
                EXPECT_EQ(tessaline::ConditionText(link.schedule.condition), expected.condition)
                    << id;
            }
            if (expected.outcome == LinkOutcome::NotAbsolute) {
                EXPECT_EQ(
                    log.rows[i].failedLine,
                    L"Failed: the link path is not an absolute path: " + link.schedule.symlink)
                    << id;
            }
            if (link.schedule.outcome == LinkOutcome::Scheduled)
                scheduled.emplace_back(link.schedule.symlink, link.schedule.target);
        }
        EXPECT_EQ(scheduled, log.scheduled) << "the link list ScanTable published";
        outcomes.clear();
        for (const ListedLink& link : links)
            outcomes.push_back(standin::ToUtf8(link.row.key) + " " +
                               standin::ToUtf8(tessaline::OutcomeText(link.schedule.outcome)));
    }

    std::vector<std::string> outcomes;  // of the last comparison: "Id reason"
};

TEST_F(ListCommand, AgreesWithScanTableInEveryModeAndWithEveryProperty) {
    WriteVariedPackage();
    ExpectAgreement({});
    EXPECT_EQ(outcomes, (std::vector<std::string>{
                            "Plain ", "FalseByDefault the condition is false",
                            "Unparsed the condition does not parse",
                            "Empty the link or the target formats to nothing",
                            "Misspelt the link path is not an absolute path", "Share ", "Runs ",
                            "RemovalOnly the condition is false", "FromAction ",
                            "NoXml a value holds a character the link list cannot carry"}))
        << "every decision is met once";
    ExpectAgreement({"--property", "DEMO=1", "--property", "INSTALDIR=D:\\Typo\\"});
    ExpectAgreement({"--uninstall"});
    ExpectAgreement({"--repair", "--property", "INSTALLDIR=E:\\Elsewhere\\"});
}

TEST_F(ListCommand, PrintsATableOrJsonAndSaysWhenTheTableCannotBeRead) {
    WriteSkeleton();
    WriteLinks(authoringtest::kDemoLinks);
    ASSERT_EQ(Add(), 0) << err;
    ASSERT_EQ(Run({"list", package}), 0) << err;
    EXPECT_EQ(out,
              "ID           SCHEDULED                   CONDITION                        LINK    "
              "                                     TARGET\n"
              "CurrentLink  yes                         (none)                           "
              "C:\\Program Files (x86)\\Demo\\current          C:\\Program Files "
              "(x86)\\Demo\\Apps\\App 1.2\n"
              "ReadmeLink   yes                         (none)                           "
              "C:\\Program Files (x86)\\Demo\\docs\\readme.txt  C:\\Program Files "
              "(x86)\\Demo\\readme.txt\n"
              "LegacyLink   no: the condition is false  DEMO_LEGACY_LINK = \"1\" -> false  "
              "C:\\Program Files (x86)\\Demo\\legacy           C:\\Program Files "
              "(x86)\\Demo\\Apps\\App 1.2\n"
              "2 of 3 rows scheduled\n");
    EXPECT_EQ(err, "");

    ASSERT_EQ(Run({"list", package, "--json", "--property", "DEMO_LEGACY_LINK=1", "--uninstall"}),
              0);
    EXPECT_EQ(out.substr(0, out.find('\n', 20)),
              "{\"links\": [\n  {\"id\": \"CurrentLink\", \"symlink\": \"C:\\\\Program Files "
              "(x86)\\\\Demo\\\\current\", \"target\": \"C:\\\\Program Files "
              "(x86)\\\\Demo\\\\Apps\\\\App 1.2\", \"condition\": \"\", \"condition_result\": "
              "\"none\", \"re_target\": \"1\", \"exclude\": \"beta\", \"scheduled\": true, "
              "\"reason\": \"\"},");
    EXPECT_NE(out.find("\"id\": \"LegacyLink\", \"symlink\": \"C:\\\\Program Files "
                       "(x86)\\\\Demo\\\\legacy\", \"target\": \"C:\\\\Program Files "
                       "(x86)\\\\Demo\\\\Apps\\\\App 1.2\", \"condition\": \"DEMO_LEGACY_LINK = "
                       "\\\"1\\\"\", \"condition_result\": \"true\", \"re_target\": \"\", "
                       "\"exclude\": \"\", \"scheduled\": true, \"reason\": \"\"}\n]}\n"),
              std::string::npos)
        << out;

    Change({L"DROP TABLE `Tessaline`"});
    EXPECT_EQ(Run({"list", package}), 1);
    EXPECT_EQ(err,
              "tessaline list: the package has no Tessaline table: ScanTable's query fails "
              "and nothing is scheduled\n");
    EXPECT_EQ(Run({"list", package, "--repair", "--uninstall"}), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')),
              "tessaline: --uninstall and --repair exclude each other");
}

// A path is shown as the package writes it and, where the actions read it
// elsewhere (".." resolved, "/" as "\\", a trailing period dropped), where
// they read it.
TEST_F(ListCommand, ShowsWhereTheActionsReadAPath) {
    WriteSkeleton();
    WriteLinks(authoringtest::kDemoLinks);
    ASSERT_EQ(Add(), 0) << err;
    Change(
        {L"UPDATE `Tessaline` SET `Symlink_` = '[INSTALLDIR]gone\\..\\current', "
         L"`Target_` = '[INSTALLDIR]Apps/App 1.2.' WHERE `Tessaline` = 'CurrentLink'"});
    ASSERT_EQ(Run({"list", package}), 0) << err;
    EXPECT_NE(out.find("C:\\Program Files (x86)\\Demo\\gone\\..\\current (reads as C:\\Program "
                       "Files (x86)\\Demo\\current)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("C:\\Program Files (x86)\\Demo\\Apps/App 1.2. (reads as C:\\Program "
                       "Files (x86)\\Demo\\Apps\\App 1.2)"),
              std::string::npos)
        << out;
    ASSERT_EQ(Run({"list", package, "--json"}), 0) << err;
    EXPECT_NE(
        out.find("\"symlink_full_path\": \"C:\\\\Program Files (x86)\\\\Demo\\\\current\", "
                 "\"target_full_path\": \"C:\\\\Program Files (x86)\\\\Demo\\\\Apps\\\\App 1.2\"}"),
        std::string::npos)
        << out;
}

}  // namespace
