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
    "NoXml,[INSTALLDIR]noxml,[INSTALLDIR]readme.txt,,,a\x01z\n"
    "Nul,[INSTALLDIR]a[~]b,[INSTALLDIR]readme.txt,,,\n"
    "Device,[INSTALLDIR]printer,[INSTALLDIR]Lpt1.txt,,,\n"
    "Stream,[INSTALLDIR]file:stream,[INSTALLDIR]readme.txt,,,\n"
    "Modern,[INSTALLDIR]modern,[INSTALLDIR]readme.txt,VersionNT >= 600,,\n"
    "Only64,[INSTALLDIR]only64,[INSTALLDIR]readme.txt,VersionNT64,,\n"
    "AsAdmin,[INSTALLDIR]admin,[INSTALLDIR]readme.txt,Privileged AND AdminUser,,\n";

// What ScanTable logged for one row.
struct LoggedRow {
    // Kept without the "Tessaline:ScanTable: " prefix but with its leading spaces, which FromLog
    // relies on when it compares a whole line.
    std::wstring outcomeLine;  // the line after "Processing:"
    std::wstring failedLine;   // a "Failed: " line, or empty
};

// Both lists keep the order of the log, since ExpectAgreement compares them with list's rows
// position by position.
struct ScanLog {
    std::vector<LoggedRow> rows;
    std::vector<std::pair<std::wstring, std::wstring>> scheduled;  // the link list's entries
};

// Turns the simulator's output into rows by following the separator lines: what stands between two
// of them is about one row. The published link list is read from its own line, and the other lines
// outside a row are dropped.
ScanLog ReadScanLog(const std::string& simulatorOutput) {
    const std::wstring prefix = L"Tessaline:ScanTable: ";
    const std::wstring separator = prefix + std::wstring(51, L'#');
    ScanLog log;
    std::istringstream lines(simulatorOutput);
    bool inRow = false;
    for (std::string utf8; std::getline(lines, utf8);) {
        const std::wstring line = standin::FromUtf8(utf8);
        // The same line opens and closes a row's block, so each one flips the state. One separator
        // more or less in the log would turn inside and outside round for all that follows.
        if (line == separator) {
            inRow = !inRow;
            continue;
        }
        // Looked for before the inRow test, so the line is found wherever it stands. The 12 added
        // to the prefix is the length of "output XML: ", which leaves just the document for the
        // reader.
        if (line.rfind(prefix + L"output XML: ", 0) == 0) {
            const msistd::CMSIHANDLE session(standin::CreateSession(0), true);
            actions::LinkListReader reader;
            EXPECT_TRUE(reader.Open(msistd::CSession(session.MsiHandle()),
                                    line.substr(prefix.size() + 12)));
            for (long i = 0; i < reader.Count(); ++i) {
                std::optional<std::wstring> symlink, target;
                EXPECT_TRUE(reader.Value(i, L"symlink", symlink));
                EXPECT_TRUE(reader.Value(i, L"target", target));
                log.scheduled.emplace_back(*symlink, *target);
            }
        }
        if (!inRow || line.rfind(prefix + L"Processing: ", 0) == 0)
            continue;
        // Past this point a block may hold one outcome line and, after it, a "Failed: " line. The
        // order matters because the failure is attached to the last row added; any further line of
        // another kind would count as a new row and upset the comparison of row counts.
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
    // Uses the words of tessaline::ConditionText: none, true, false or error. It stays empty when
    // there is nothing to link.
    std::wstring condition;
    actions::RowOutcome outcome;
};

// Starts from Scheduled and lets the log take that away: first the condition's line, then a
// "Failed: " line. A row with a true condition and a device name in its path thus ends as
// condition "true" with outcome NamesDevice.
Expected FromLog(const LoggedRow& row) {
    const std::wstring& line = row.outcomeLine;
    Expected expected{L"", actions::RowOutcome::Scheduled};
    // The spelling is that of the logged line and has to match it letter for letter. Such a row
    // returns at once because its log line says nothing about a condition.
    if (line == L"    no enought information. skip.")
        return {L"", actions::RowOutcome::NothingToLink};
    if (line.find(L"There isn't condition") != std::wstring::npos)
        expected.condition = L"none";
    else if (line.find(L"evaluated as TRUE") != std::wstring::npos)
        expected.condition = L"true";
    else if (line.find(L"evaluated as FALSE") != std::wstring::npos)
        expected = {L"false", actions::RowOutcome::ConditionFalse};
    else if (line.find(L"contains ERRORS") != std::wstring::npos)
        expected = {L"error", actions::RowOutcome::ConditionError};
    else
        ADD_FAILURE() << "unknown line: " << standin::ToUtf8(line);
    // Only the beginnings are listed, because some of these messages go on with the path or the
    // name they refuse.
    const std::pair<const wchar_t*, actions::RowOutcome> refusals[] = {
        {L"Failed: the link path is not an absolute path: ", actions::RowOutcome::NotAbsolute},
        {L"Failed: the path holds a NUL character", actions::RowOutcome::HoldsNul},
        {L"Failed: the path names a device (", actions::RowOutcome::NamesDevice},
        {L"Failed: the path names an alternate data stream (", actions::RowOutcome::NamesStream},
        {L"Failed: the link holds a character that the XML document cannot carry",
         actions::RowOutcome::NotXmlText},
    };
    for (const auto& refusal : refusals) {
        if (row.failedLine.rfind(refusal.first, 0) == 0)
            expected.outcome = refusal.second;
    }
    // A failure that matches none of the beginnings above would leave the row as Scheduled.
    // Reporting it makes a new or reworded ScanTable message show up here instead of as a puzzling
    // mismatch later.
    if (!row.failedLine.empty() && expected.outcome == actions::RowOutcome::Scheduled)
        ADD_FAILURE() << "unknown line: " << standin::ToUtf8(row.failedLine);
    return expected;
}

// Holds the two sides of the comparison: List calls the code behind the list command directly and
// returns its structures, while ExpectAgreement runs the simulator on the same package and checks
// one against the other.
class ListCommand : public AuthoringFixture {
protected:
    // What list answers for the package with `arguments` after "list PACKAGE".
    std::vector<ListedLink> List(const std::vector<std::string>& arguments,
                                 std::vector<std::wstring>& notes) {
        // The arguments go through the real command-line parser, so a test writes options just as
        // a user would and the simulator can be given the same strings.
        std::vector<std::string> listArguments = {"list", package};
        listArguments.insert(listArguments.end(), arguments.begin(), arguments.end());
        tessaline::Options options;
        std::string error;
        // EXPECT and not ASSERT, here and below, because a fatal assertion can only be used in a
        // function returning void. After a failure List therefore carries on and returns whatever
        // links it has.
        EXPECT_TRUE(tessaline::ParseCommandLine(listArguments, options, error)) << error;
        const msistd::CMSIHANDLE database(standin::OpenDatabase(package, &error), true);
        std::vector<ListedLink> links;
        std::wstring problem;
        EXPECT_TRUE(tessaline::ListLinks(database.MsiHandle(), options, links, notes, problem))
            << standin::ToUtf8(problem);
        return links;
    }

    // The setting action stands at 950 and add places ScanTable at 1001, so MODEDIR has its value
    // by the time the FromAction row is formatted. Add has to come last, after the skeleton and
    // the links file it works from.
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
    void ExpectAgreement(const std::vector<std::string>& arguments,
                         const std::vector<std::wstring>& expectedNotes = {}) {
        // A test may call this several times; the folder then exists already, which
        // create_directories accepts, and all the runs share it as drive C.
        std::filesystem::create_directories(temp.Path() + "/C");
        std::vector<std::string> simulatorArguments = {"--drive", "C=" + temp.Path() + "/C"};
        simulatorArguments.insert(simulatorArguments.end(), arguments.begin(), arguments.end());
        // The simulator takes the package after its options, whereas List puts it before them. The
        // options in between are the same, and the comparison means something only as long as they
        // are.
        simulatorArguments.push_back(package);
        std::ostringstream simulatorOut, simulatorErr;
        ASSERT_EQ(tessalinesim::RunSimulator(simulatorArguments, simulatorOut, simulatorErr), 0);
        const ScanLog log = ReadScanLog(simulatorOut.str());

        std::vector<std::wstring> notes;
        const std::vector<ListedLink> links = List(arguments, notes);
        // With no expected notes given, the list must be empty, so an unforeseen note from list
        // fails the comparison too.
        EXPECT_EQ(notes, expectedNotes);

        // The rows are paired by position below, so differing counts have to stop here; the
        // simulator's output is printed to show which row is missing.
        ASSERT_EQ(links.size(), log.rows.size()) << simulatorOut.str();
        std::vector<std::pair<std::wstring, std::wstring>> scheduled;
        for (size_t i = 0; i < links.size(); ++i) {
            const ListedLink& link = links[i];
            const Expected expected = FromLog(log.rows[i]);
            const std::string id = standin::ToUtf8(link.row.key);
            EXPECT_EQ(link.schedule.decision.outcome, expected.outcome) << id;
            // For a row with nothing to link the log gives no condition result, so there is
            // nothing to hold list's answer against.
            if (expected.outcome != actions::RowOutcome::NothingToLink) {
                EXPECT_EQ(tessaline::ConditionText(link.schedule.condition), expected.condition)
                    << id;
            }
            // A refused row is missing from the link list, so its path cannot be checked there.
            // The log line repeats the formatted path, which lets this check cover it.
            if (expected.outcome == actions::RowOutcome::NotAbsolute) {
                EXPECT_EQ(
                    log.rows[i].failedLine,
                    L"Failed: the link path is not an absolute path: " + link.schedule.symlink)
                    << id;
            }
            // Gathers list's scheduled rows in table order, so the single comparison after the
            // loop checks their paths, their number and their order against what ScanTable
            // published.
            if (link.schedule.Scheduled())
                scheduled.emplace_back(link.schedule.symlink, link.schedule.target);
        }
        EXPECT_EQ(scheduled, log.scheduled) << "the link list ScanTable published";
        // Emptied first, so it describes the latest comparison alone. A scheduled row has no
        // reason and leaves its Id with a trailing space, as in "Plain ".
        outcomes.clear();
        for (const ListedLink& link : links)
            outcomes.push_back(standin::ToUtf8(link.row.key) + " " +
                               standin::ToUtf8(actions::DecisionReason(link.schedule.decision)));
    }

    std::vector<std::string> outcomes;  // of the last comparison: "Id reason"
};

// One package serves all the runs; only the options change. The first run also spells out each
// row's reason, because agreement alone would not show that the rows still reach the decisions
// they were written for.
TEST_F(ListCommand, AgreesWithScanTableInEveryModeAndWithEveryProperty) {
    WriteVariedPackage();
    ExpectAgreement({});
    EXPECT_EQ(outcomes, (std::vector<std::string>{
                            "Plain ", "FalseByDefault the condition is false",
                            "Unparsed the condition does not parse",
                            "Empty the link or the target formats to nothing",
                            "Misspelt the link path is not an absolute path", "Share ", "Runs ",
                            "RemovalOnly the condition is false", "FromAction ",
                            "NoXml a value holds a character the link list cannot carry",
                            "Nul a path holds a NUL character ([~])",
                            "Device a path names a device (Lpt1.txt)",
                            "Stream a path names an alternate data stream (file:stream)", "Modern ",
                            "Only64 ", "AsAdmin "}))
        << "every decision is met once";
    // VersionNT64 has no value on 32-bit Windows, so the condition of Only64, the fifteenth row
    // and thus index 14, turns false.
    ExpectAgreement({"--windows", "7-x86"});
    EXPECT_EQ(outcomes[14], "Only64 the condition is false") << "32-bit Windows";
    // DEMO=1 satisfies the condition of FalseByDefault, and giving the misspelt INSTALDIR a value
    // turns the Misspelt link into the absolute path D:\Typo\relative. Two rows refused in the
    // first run thus take the other branch.
    ExpectAgreement({"--property", "DEMO=1", "--property", "INSTALDIR=D:\\Typo\\"});
    // The run in which RemovalOnly, whose condition asks for REMOVE to be ALL, is put to the test.
    ExpectAgreement({"--uninstall"});
    // Moves INSTALLDIR to drive E while the simulator is given a folder for C only, so the links
    // and their targets lie on a drive that was not set up.
    ExpectAgreement({"--repair", "--property", "INSTALLDIR=E:\\Elsewhere\\"});
}

// The package's files and component folders, as costing places them: a
// file's path while its component is installed, being installed or being
// removed; a component's folder only while it is installed or reinstalled;
// nothing for a component whose condition is false.
TEST_F(ListCommand, FileAndComponentPathsFormatAsTheInstallerGivesThemInEachPass) {
    std::vector<std::string> tables = authoringtest::App12FileSql();
    // The condition '0' is false in every pass, so this component is never installed and
    // [#NeverFile] formats to an empty target in all three cases.
    tables.push_back(
        "INSERT INTO `Component` (`Component`, `Directory_`, `Attributes`, `Condition`) VALUES "
        "('Never', 'INSTALLDIR', 0, '0')");
    tables.push_back(
        "INSERT INTO `File` (`File`, `Component_`, `FileName`, `FileSize`, `Sequence`) VALUES "
        "('NeverFile', 'Never', 'never.txt', 7, 2)");
    WriteSkeleton(tables);
    WriteLinks(
        "Id,Symlink,Target,Condition,ReTarget,Exclude\n"
        "FileLink,[INSTALLDIR]file,[#App12File],,,\n"
        "ShortLink,[INSTALLDIR]short,[!App12File],,,\n"
        "FolderLink,[INSTALLDIR]folder,[$App12],,,\n"
        "NeverLink,[INSTALLDIR]never,[#NeverFile],,,\n");
    ASSERT_EQ(Add(), 0) << err;
    // The folder path ends in a backslash and the file path is that folder with app.txt added.
    // [#App12File] and [!App12File] are both expected to give the file path.
    const std::wstring file = L"C:\\Program Files (x86)\\Demo\\Apps\\App 1.2\\app.txt";
    const std::wstring folder = L"C:\\Program Files (x86)\\Demo\\Apps\\App 1.2\\";
    // Removal is where the two kinds of reference part: the file still has its path while the
    // component is being removed, but [$App12] is already empty, so FolderLink has no target in
    // that case.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::wstring> targets;  // of the four rows, in order
    } cases[] = {
        {{}, {file, file, folder, L""}},
        {{"--repair"}, {file, file, folder, L""}},
        {{"--uninstall"}, {file, file, L"", L""}},
    };
    for (const auto& c : cases) {
        // Agreement with ScanTable comes first; List then runs again because ExpectAgreement keeps
        // only the reasons, and this test needs the targets themselves.
        ExpectAgreement(c.arguments);
        std::vector<std::wstring> notes;
        const std::vector<ListedLink> links = List(c.arguments, notes);
        ASSERT_EQ(links.size(), c.targets.size());
        for (size_t i = 0; i < links.size(); ++i)
            EXPECT_EQ(links[i].schedule.target, c.targets[i])
                << standin::ToUtf8(links[i].row.key) << " "
                << (c.arguments.empty() ? "install" : c.arguments[0]);
    }
}

// Property- and directory-setting actions (types 51 and 35, with their option
// bits) run in sequence order when their condition holds. A type 35 action
// moves its directory and those below it, files included; before
// CostFinalize it is refused and not run.
TEST_F(ListCommand, SettingActionsBeforeScanTableRunInSequenceOrder) {
    // The types are sums: 99 is 35 + 64 and 307 is 51 + 256. In sequence order the actions are
    // TooEarly 950, NamePart 960, MoveApps 1002, NotThisTime 1003 and NamePartAgain 1004, which is
    // not the order in which the CustomAction rows are inserted.
    std::vector<std::string> tables = authoringtest::App12FileSql();
    tables.insert(
        tables.end(),
        {"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
         "('MoveApps', 99, 'APPSDIR', '[ProgramFilesFolder]Moved')",
         "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
         "('NamePart', 307, 'PART', 'first')",
         "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
         "('NamePartAgain', 51, 'PART', '[PART]-second')",
         "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
         "('NotThisTime', 51, 'PART', 'never')",
         "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
         "('TooEarly', 35, 'INSTALLDIR', 'D:\\Early\\')",
         "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('TooEarly', 950)",
         "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('NamePart', 960)",
         "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('MoveApps', 1002)",
         "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES "
         "('NotThisTime', 'Installed', 1003)",
         "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES "
         "('NamePartAgain', 1004)"});
    WriteSkeleton(tables);
    WriteLinks(
        "Id,Symlink,Target,Condition,ReTarget,Exclude\n"
        "Moved,[INSTALLDIR][PART],[APP12DIR],,,\n"
        "MovedFile,[INSTALLDIR]file,[#App12File],,,\n");
    ASSERT_EQ(Add(), 0) << err;
    // add places ScanTable at 1001: move it after the setting actions.
    Change(
        {L"UPDATE `InstallExecuteSequence` SET `Sequence` = 1010 WHERE `Action` = "
         L"'ScanTable'"});
    const std::vector<std::wstring> refused = {
        L"TooEarly sets the directory INSTALLDIR (type 35) before CostFinalize has placed the "
        L"directories: the installer refuses it there (ICE12); the action is not run"};
    ExpectAgreement({}, refused);
    std::vector<std::wstring> notes;
    const std::vector<ListedLink> links = List({}, notes);
    ASSERT_EQ(links.size(), 2u);
    // PART is "first" from 960, and at 1004 its own value is formatted into "first-second".
    // NotThisTime lies between them with the condition Installed, false on a first install; had it
    // run, the name would be "never-second".
    EXPECT_EQ(links[0].schedule.symlink, L"C:\\Program Files (x86)\\Demo\\first-second");
    // MoveApps names APPSDIR only, without a closing backslash. The folder below it follows and
    // keeps its own name, which gives Moved\App 1.2\.
    EXPECT_EQ(links[0].schedule.target, L"C:\\Program Files (x86)\\Moved\\App 1.2\\");
    EXPECT_EQ(links[1].schedule.target, L"C:\\Program Files (x86)\\Moved\\App 1.2\\app.txt");
}

// The properties the installer sets itself, for each Windows --windows names.
TEST_F(ListCommand, TheInstallersOwnPropertiesFollowTheWindowsChosen) {
    // The link's name strings six properties together with hyphens, so one path shows them all. An
    // unset property leaves its place empty: in 603-603-9600--1-6 the service pack is missing, and
    // 603--9600--1- lacks VersionNT64 and Msix64 as well.
    WriteSkeleton();
    WriteLinks(
        "Id,Symlink,Target,Condition,ReTarget,Exclude\n"
        "Versions,[INSTALLDIR][VersionNT]-[VersionNT64]-[WindowsBuild]-[ServicePackLevel]-"
        "[MsiNTProductType]-[Msix64],[ProgramFilesFolder]x,,,\n");
    ASSERT_EQ(Add(), 0) << err;
    // The last case sets VersionNT by hand: the given 500 wins over the value of the chosen
    // Windows, while VersionNT64 keeps 602. The 32-bit cases also change ProgramFilesFolder to the
    // folder without (x86).
    const struct {
        std::vector<std::string> arguments;
        const wchar_t* link;
        const wchar_t* programFiles;
    } cases[] = {
        {{}, L"603-603-9600--1-6", L"C:\\Program Files (x86)\\"},
        {{"--windows", "10-x86"}, L"603--9600--1-", L"C:\\Program Files\\"},
        {{"--windows", "7"}, L"601-601-7601-1-1-6", L"C:\\Program Files (x86)\\"},
        {{"--windows", "vista-x86"}, L"600--6002-2-1-", L"C:\\Program Files\\"},
        {{"--windows", "server2012"}, L"602-602-9200--3-6", L"C:\\Program Files (x86)\\"},
        {{"--windows", "8", "--property", "VersionNT=500"},
         L"500-602-9200--1-6",
         L"C:\\Program Files (x86)\\"},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> notes;
        const std::vector<ListedLink> links = List(c.arguments, notes);
        // Each case with arguments starts with --windows, so the second argument names the Windows
        // in a failure message.
        const std::string what = c.arguments.empty() ? "default" : c.arguments[1];
        ASSERT_EQ(links.size(), 1u);
        // INSTALLDIR lies in ProgramFilesFolder too.
        EXPECT_EQ(links[0].schedule.target, std::wstring(c.programFiles) + L"x") << what;
        EXPECT_EQ(links[0].schedule.symlink, std::wstring(c.programFiles) + L"Demo\\" + c.link)
            << what;
    }
    // A name that is not known is refused with status 2. Only the first line of the message is
    // compared.
    EXPECT_EQ(Run({"list", package, "--windows", "3.1"}), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')),
              "tessaline: unknown Windows '3.1': one of 11, 10, 10-x86, 8.1, 8.1-x86, 8, 8-x86, "
              "7, 7-x86, vista, vista-x86, server2022, server2019, server2016, server2012r2, "
              "server2012, server2008r2, server2008, server2008-x86 (see --help)");
}

// The table is compared to the last space: each column but the last is as wide as its longest cell
// plus two spaces, so a longer value in one row shifts the columns after it in all the rows and in
// the heading.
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

    // Setting DEMO_LEGACY_LINK makes the third row's condition true, so the JSON shows it
    // scheduled where the table above said no.
    ASSERT_EQ(Run({"list", package, "--json", "--property", "DEMO_LEGACY_LINK=1", "--uninstall"}),
              0);
    // The first line break comes right after the opening {"links": [ at position 11. Searching
    // from 20 skips it and finds the end of the first link's line.
    EXPECT_EQ(out.substr(0, out.find('\n', 20)),
              "{\"links\": [\n  {\"id\": \"CurrentLink\", \"symlink\": \"C:\\\\Program Files "
              "(x86)\\\\Demo\\\\current\", \"target\": \"C:\\\\Program Files "
              "(x86)\\\\Demo\\\\Apps\\\\App 1.2\", \"condition\": \"\", \"condition_result\": "
              "\"none\", \"re_target\": \"1\", \"exclude\": \"beta\", \"scheduled\": true, "
              "\"reason\": \"\"},");
    // The piece runs on to the closing ]}, so it also proves that LegacyLink is the last link and
    // has no comma after it.
    EXPECT_NE(out.find("\"id\": \"LegacyLink\", \"symlink\": \"C:\\\\Program Files "
                       "(x86)\\\\Demo\\\\legacy\", \"target\": \"C:\\\\Program Files "
                       "(x86)\\\\Demo\\\\Apps\\\\App 1.2\", \"condition\": \"DEMO_LEGACY_LINK = "
                       "\\\"1\\\"\", \"condition_result\": \"true\", \"re_target\": \"\", "
                       "\"exclude\": \"\", \"scheduled\": true, \"reason\": \"\"}\n]}\n"),
              std::string::npos)
        << out;

    Change({L"DROP TABLE `Tessaline`"});
    // Status 1 and not 2: the package itself can be read, but it lacks the table.
    EXPECT_EQ(Run({"list", package}), 1);
    EXPECT_EQ(err,
              "tessaline list: the package has no Tessaline table: ScanTable's query fails "
              "and nothing is scheduled\n");
    // The table is still gone at this point, yet the answer is status 2 and about the options, so
    // the command line is refused before the table is missed.
    EXPECT_EQ(Run({"list", package, "--repair", "--uninstall"}), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')),
              "tessaline: --uninstall and --repair exclude each other (see --help)");
}

// A path is shown as the package writes it and, where the actions read it
// elsewhere (".." resolved, "/" as "\\", a trailing period dropped), where
// they read it.
TEST_F(ListCommand, ShowsWhereTheActionsReadAPath) {
    WriteSkeleton();
    WriteLinks(authoringtest::kDemoLinks);
    ASSERT_EQ(Add(), 0) << err;
    // The paths are changed in the package itself after add has run. The link gets a ".." and the
    // target both a "/" and a trailing period, so one row covers all three differences.
    Change(
        {L"UPDATE `Tessaline` SET `Symlink_` = '[INSTALLDIR]gone\\..\\current', "
         L"`Target_` = '[INSTALLDIR]Apps/App 1.2.' WHERE `Tessaline` = 'CurrentLink'"});
    ASSERT_EQ(Run({"list", package}), 0) << err;
    // The text as written comes first and the resolved path follows in brackets: gone\..\current
    // reads as current.
    EXPECT_NE(out.find("C:\\Program Files (x86)\\Demo\\gone\\..\\current (reads as C:\\Program "
                       "Files (x86)\\Demo\\current)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("C:\\Program Files (x86)\\Demo\\Apps/App 1.2. (reads as C:\\Program "
                       "Files (x86)\\Demo\\Apps\\App 1.2)"),
              std::string::npos)
        << out;
    ASSERT_EQ(Run({"list", package, "--json"}), 0) << err;
    // The two full paths close the object, after the usual keys. In the test above, where the
    // first link's paths read just as they are written, its object ends with the reason and has
    // neither key.
    EXPECT_NE(
        out.find("\"symlink_full_path\": \"C:\\\\Program Files (x86)\\\\Demo\\\\current\", "
                 "\"target_full_path\": \"C:\\\\Program Files (x86)\\\\Demo\\\\Apps\\\\App 1.2\"}"),
        std::string::npos)
        << out;
}

}  // namespace
