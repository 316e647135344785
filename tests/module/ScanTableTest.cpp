// ScanTable as the installer runs it: a package with a Tessaline table, an
// immediate session, the whole log and the seven properties it writes.
#include <unistd.h>

#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "module/Actions.h"
#include "module/LinkListReader.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/Session.h"
#include "tests/support/LinkTablePackage.h"
#include "tools/package/StandardTables.h"

namespace {

// Expected lines that ScanTable writes itself start with this text. The reports of a failed call,
// which begin with "Internal call:" or "Error:", carry no such prefix, so the tests spell those
// out in full instead of going through Line().
const wchar_t* const Prefix = L"Tessaline:ScanTable: ";
// Compared character by character, so the two blanks before Exclude_ belong to the expected text.
// ReadsTheDeclaredColumnsInTheirOrder builds the same two blanks from the column list.
const wchar_t* const QueryLine =
    L"Tessaline:ScanTable: execute query: "
    L"select Symlink_, Target_, Condition_, ReTarget_,  Exclude_ from Tessaline";
// Written once before a row's processing line and once after its outcome, so two of them stand
// together between neighbouring rows. A row that is refused or dropped gets its closing one too.
const wchar_t* const Separator =
    L"Tessaline:ScanTable: ###################################################";
// Ends the log when no row was accepted and the package has no product code. With a product code a
// different line is expected and a list without entries is published, as the last test shows.
const wchar_t* const NothingScheduled =
    L"Tessaline:ScanTable: There are no CreateSymbolicLinks records found. "
    L"Ignore CreateSymbolicLinks processing";
// One of four outcomes, one for each result of MsiEvaluateConditionW: true, no condition, false,
// error. The first two let the row go on to the path checks; they do not promise an entry, since a
// later check can still refuse the row.
const wchar_t* const Accepted =
    L"Tessaline:ScanTable: \tCondition for link creation was evaluated as TRUE -> link will be created";
const wchar_t* const AcceptedWithoutCondition =
    L"Tessaline:ScanTable: \tThere isn't condition for link creation -> link will be created";
const wchar_t* const Dropped =
    L"Tessaline:ScanTable: \tCondition for link creation was evaluated as FALSE -> link will NOT be created";
const wchar_t* const DroppedForErrors =
    L"Tessaline:ScanTable: \tCondition for link creation contains ERRORS -> link will NOT be created";

// The order matters: Published() returns the values in this order, and
// PropertyThatCannotBeWrittenLeavesTheOthersWritten expects the third write to be the one for
// ReTargetSymbolicLinks. PublishedAs() repeats the length of this list as a number.
const wchar_t* const PublishedProperties[] = {
    L"CreateSymbolicLinks",         L"RemoveSymbolicLinks",
    L"ReTargetSymbolicLinks",       L"CreateSymbolicLinksRollback",
    L"RemoveSymbolicLinksRollback", L"ReTargetSymbolicLinksRollback",
    L"CreateSymbolicLinksCommit",
};

// The start of the list these packages get: a key new for the run (shown as
// {run}), no product code, rollback enabled, no commit action, a first
// installation, no standard folder on the links' paths.
const std::wstring Root =
    L"<links run=\"{run}\" record=\"\" product=\"\" rollback=\"1\" commit=\"0\" first=\"1\" "
    L"replaces=\"\" folders=\"\" user_data=\"\">";

// `text` with the run's key shown as {run}.
std::wstring WithoutRunKey(const std::wstring& text) {
    // Accepts just the braced form with upper-case digits: 32 hexadecimal digits and 4 dashes make
    // the 36 characters. A key of another form stays as it is, so the comparison with {run} then
    // fails and shows it. Static, so that the pattern is compiled once.
    static const std::wregex runKey(L"run=\"\\{[0-9A-F-]{36}\\}\"");
    return std::regex_replace(text, runKey, L"run=\"{run}\"");
}

std::wstring Line(const std::wstring& text) {
    return Prefix + text;
}

using Row = testsupport::LinkRow;

// A package whose Tessaline table holds `rows` in this order, and an
// immediate session over it; both closed when the owner goes.
class Package {
public:
    // `extra`: more statements, run after the rows are in.
    explicit Package(const std::vector<Row>& rows, bool withTable = true,
                     const std::vector<std::string>& extra = {}) {
        // A table unrelated to the action, so that a package built with withTable false still has
        // a table of its own and differs from the others just by the lack of Tessaline.
        std::vector<std::string> sql = {
            "CREATE TABLE `Other` (`Key` CHAR(8) NOT NULL PRIMARY KEY `Key`)"};
        // With withTable false the rows are ignored, since there is no table to put them in.
        if (withTable) {
            const std::vector<std::string> table = testsupport::LinkTableSql(rows);
            sql.insert(sql.end(), table.begin(), table.end());
        }
        // Last, so that a statement in `extra` can rely on the tables and rows before it.
        sql.insert(sql.end(), extra.begin(), extra.end());
        std::string error;
        const testsupport::PackageHandles package = testsupport::MakePackage(sql, &error);
        database = package.database;
        session = package.session;
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor. After a failure here the test body still runs, with a zero
        // handle, and fails further on as well.
        EXPECT_NE(database, 0u) << error;
        EXPECT_NE(session, 0u);
    }
    // Closes in the reverse order of use: the session works over the database, so it goes first.
    ~Package() {
        MsiCloseHandle(session);
        MsiCloseHandle(database);
    }
    // Not copyable: a copy would hold the same two handles and its destructor would close them a
    // second time.
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    MSIHANDLE Session() const { return session; }
    // Has to come before ScanTable, which resolves the bracketed names in the rows and reads the
    // properties of the run while it works. const, since the value changes in the session and not
    // in this object.
    void SetProperty(const std::wstring& name, const std::wstring& value) const {
        EXPECT_EQ(MsiSetPropertyW(session, name.c_str(), value.c_str()), 0u);
    }
    // The whole log so far, made comparable between runs: source line numbers become "line:#" and
    // the run's key becomes {run}. A test that needs an exact line number reads
    // standin::InstallerLog itself.
    Lines Log() const {
        Lines log = WithoutReportLineNumbers(standin::InstallerLog(session));
        for (std::wstring& line : log)
            line = WithoutRunKey(line);
        return log;
    }
    // The value with the run's key replaced, as in Log(), so one expected text serves for both. A
    // list taken from here and handed to a deferred session therefore carries run="{run}" and not
    // the GUID that ScanTable wrote.
    std::wstring Property(const std::wstring& name) const {
        return WithoutRunKey(PropertyText(session, name));
    }
    // Values in the order of PublishedProperties, so a position in the result tells which property
    // differs. A property that was not written shows as empty text.
    Lines Published() const {
        Lines values;
        for (const wchar_t* name : PublishedProperties)
            values.push_back(Property(name));
        return values;
    }

private:
    MSIHANDLE database = 0;
    MSIHANDLE session = 0;
};

// The seven published properties, all holding `text`.
Lines PublishedAs(const std::wstring& text) {
    // The count must equal the length of PublishedProperties; a property added there without
    // changing it here makes the comparisons fail on size alone.
    return Lines(7, text);
}

// Adds nothing to ModuleTest; it gives these tests a suite name of their own. The query test above
// the others is a plain TEST, since it compares constants and needs no session.
class ScanTableTest : public ModuleTest {};

// The query ScanTable logs and runs reads the declared columns after the
// key, in their order, from the declared table: the rows `add` writes and
// `check` holds are the rows the action reads.
TEST(ScanQuery, ReadsTheDeclaredColumnsInTheirOrder) {
    std::wstring expected = L"select ";
    const std::vector<actions::TableColumn>& columns = actions::TableColumns();
    // The key is column 0, so the field numbers serve as indexes into the list and the last one is
    // the count less one. Fatal, because the loop below indexes by those numbers.
    ASSERT_EQ(columns.size(), 1u + actions::ExcludeField);
    // The separator goes before the name: none for the first field, a comma and two blanks for the
    // last, a comma and one blank between. That gives "Symlink_, Target_, Condition_, ReTarget_,
    // Exclude_".
    for (size_t field = actions::SymlinkField; field <= actions::ExcludeField; ++field)
        expected += std::wstring(field == actions::SymlinkField   ? L""
                                 : field == actions::ExcludeField ? L",  "
                                                                  : L", ") +
                    columns[field].name;
    expected += L" from " + std::wstring(actions::kTableName);
    EXPECT_EQ(actions::kScanQuery, expected);
}

TEST_F(ScanTableTest, EmptyTableSchedulesNothing) {
    Package package({});
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    // Reaching the end of the rows is itself reported, so that report is expected in every log
    // here that got through the whole table, even one without rows.
    EXPECT_EQ(package.Log(),
              (Lines{Line(L"Starting..."), QueryLine, EndOfRowsReport(), NothingScheduled}));
    EXPECT_EQ(package.Published(), PublishedAs(L""));
    // The action leaves its session as the current one after it returns.
    EXPECT_EQ(msistd::CurrentSessionHandle, package.Session());
}

TEST_F(ScanTableTest, PackageWithoutTheTableLogsTheViewFailure) {
    Package package({}, false);
    // Zero is ERROR_SUCCESS. ScanTable returns it on the failures tested here too, so a failure
    // shows in the log and in the unwritten properties, not in the result.
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    // The failure comes at opening the view, so there is no end-of-rows report and no line about
    // nothing being scheduled. The \r\n inside the texts is the end of the system's message for
    // the error code and is kept as it comes.
    EXPECT_EQ(
        package.Log(),
        (Lines{
            Line(L"Starting..."), QueryLine,
            L"Internal call: error code: 1615 (SQL query syntax invalid or unsupported.\r\n), "
            L"call: MsiDatabaseOpenView( MsiHandle(), query.c_str(), &view ), "
            L"function:msistd::CDatabase::OpenView, file:sources\\stdInstallLib, line:#",
            Line(L"Failed: failed to create view: SQL query syntax invalid or unsupported.\r\n")}));
    EXPECT_EQ(package.Published(), PublishedAs(L""));
}

TEST_F(ScanTableTest, SessionWithoutDatabase) {
    // A session over database 0 has no active database, which is also what a deferred action sees.
    // The failure is found before a view is opened, so the log has no "Internal call:" report.
    SessionHandle session(standin::CreateSession(0));
    EXPECT_EQ(ScanTable(session.Get()), 0u);
    EXPECT_EQ(session.Log(),
              (Lines{Line(L"Starting..."), QueryLine,
                     Line(L"Failed: no database attached: the session has no active database "
                          L"(ScanTable must be an immediate custom action)")}));
}

TEST_F(ScanTableTest, ViewThatCannotRunIsReportedTwice) {
    Package package({{"C:\\l", "C:\\t", "", "", ""}});
    // The number is the call that fails, counted from 1: here the first execute. The view itself
    // opens, so this reaches a later step than a package without the table does.
    standin::InjectFault("MsiViewExecute", 1, ERROR_FUNCTION_FAILED);
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    // The same error is reported at two levels: first by CView::Execute, where the installer call
    // failed, then by ScanTable's own check of view.Execute(). The third line is the prefixed
    // summary that ends the scan.
    EXPECT_EQ(
        package.Log(),
        (Lines{Line(L"Starting..."), QueryLine,
               L"Internal call: error code: 1627 (Function failed during execution.\r\n), "
               L"call: MsiViewExecute( MsiHandle(), 0 ), function:msistd::CView::Execute, "
               L"file:sources\\stdInstallLib, line:#",
               L"Error:  error code: 1627 (Function failed during execution.\r\n), "
               L"call: view.Execute(), function:ScanTable, file:module, line:#",
               Line(L"Failed: failed to create view: Function failed during execution.\r\n")}));
    // The caller's own check names its line exactly.
    EXPECT_EQ(standin::InstallerLog(package.Session())[3].substr(
                  standin::InstallerLog(package.Session())[3].size() - 9),
              L"line:443\n");
    EXPECT_EQ(package.Published(), PublishedAs(L""));
}

TEST_F(ScanTableTest, EachConditionResultHasItsOutcome) {
    // One row for each condition result. "((" does not parse and gives the error result; an empty
    // condition gives the result for no condition. The re-target values "1", "0" and empty show
    // that the text is passed on as written.
    Package package({
        {"C:\\links\\true", "C:\\data\\a", "INSTALLME", "1", "old|tmp"},
        {"C:\\links\\false", "C:\\data\\b", "NOTSET", "", ""},
        {"C:\\links\\none", "C:\\data\\c", "", "0", ""},
        {"C:\\links\\error", "C:\\data\\d", "((", "", ""},
    });
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    // Two entries for four rows, in table order: the true row and the one without a condition.
    // C:\links does not exist, so the deepest level that stands is the drive, and existing is
    // "C:".
    const std::wstring xml =
        Root +
        L"<entry symlink=\"C:\\links\\true\" target=\"C:\\data\\a\" re_target=\"1\" exclude=\"old|tmp\" "
        L"existing=\"C:\"/>"
        L"<entry symlink=\"C:\\links\\none\" target=\"C:\\data\\c\" re_target=\"0\" exclude=\"\" "
        L"existing=\"C:\"/>"
        L"</links>";
    // Dropped rows are logged like accepted ones, with their paths and condition, so the log tells
    // why a row has no entry. An empty field leaves its label with nothing after it.
    EXPECT_EQ(
        package.Log(),
        (Lines{Line(L"Starting..."),
               QueryLine,
               Separator,
               Line(L"Processing: symlink = C:\\links\\true, target = C:\\data\\a, condition: "
                    L"INSTALLME, re-target: 1, exclude: old|tmp"),
               Accepted,
               Separator,
               Separator,
               Line(L"Processing: symlink = C:\\links\\false, target = C:\\data\\b, condition: "
                    L"NOTSET, re-target: , exclude: "),
               Dropped,
               Separator,
               Separator,
               Line(L"Processing: symlink = C:\\links\\none, target = C:\\data\\c, condition: "
                    L", re-target: 0, exclude: "),
               AcceptedWithoutCondition,
               Separator,
               Separator,
               Line(L"Processing: symlink = C:\\links\\error, target = C:\\data\\d, condition: "
                    L"((, re-target: , exclude: "),
               DroppedForErrors,
               Separator,
               EndOfRowsReport(),
               Line(L"output XML: " + xml)}));
    // One list for all seven, in one text.
    EXPECT_EQ(package.Published(), PublishedAs(xml));
}

TEST_F(ScanTableTest, AllRowsDroppedSchedulesNothing) {
    // The rows fail for different reasons: the first by its condition, the second because [NOTSET]
    // names a property without a value and formats to nothing. The second row's condition holds,
    // yet no outcome line is expected for it: the check for empty paths comes first.
    Package package({
        {"C:\\a", "C:\\b", "NOTSET", "", ""},
        {"[NOTSET]", "C:\\b", "INSTALLME", "", ""},
    });
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    EXPECT_EQ(package.Log(),
              (Lines{Line(L"Starting..."), QueryLine, Separator,
                     Line(L"Processing: symlink = C:\\a, target = C:\\b, condition: NOTSET, "
                          L"re-target: , exclude: "),
                     Dropped, Separator,
                     // A path that formats to nothing skips the row after its line.
                     Separator,
                     Line(L"Processing: symlink = , target = C:\\b, condition: INSTALLME, "
                          L"re-target: , exclude: "),
                     Line(L"    no enought information. skip."), Separator, EndOfRowsReport(),
                     NothingScheduled}));
    EXPECT_EQ(package.Published(), PublishedAs(L""));
}

// A link path the system would read against the installer's current
// directory (System32, as a rule) is refused; the other rows are scheduled.
TEST_F(ScanTableTest, LinkPathThatIsNotAbsoluteIsRefused) {
    // Three forms that are not absolute. Without the misspelt property the first is just
    // "current"; "\links\rooted" lacks a drive and would take the current one; "C:links" is
    // relative to the current directory of drive C. The last row shows that the rule holds for the
    // link path and not for the target.
    Package package({
        {"[INSTALDIR]current", "C:\\data", "", "", ""},  // a misspelt property
        {"\\links\\rooted", "C:\\data", "", "", ""},
        {"C:links", "C:\\data", "", "", ""},
        {"C:\\links\\ok", "data", "", "", ""},  // a relative target is the link's own affair
    });
    package.SetProperty(L"INSTALLDIR", L"C:\\Program Files\\App\\");
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    const std::wstring xml =
        Root +
        L"<entry symlink=\"C:\\links\\ok\" target=\"data\" re_target=\"\" exclude=\"\" existing=\"C:\"/>"
        L"</links>";
    // The five lines of one refused row. The outcome line for the condition still comes before the
    // refusal, since the form of the path is checked after the condition.
    auto refused = [](const std::wstring& symlink) {
        return Lines{Separator,
                     Line(L"Processing: symlink = " + symlink +
                          L", target = C:\\data, condition: , re-target: , exclude: "),
                     AcceptedWithoutCondition,
                     Line(L"Failed: the link path is not an absolute path: " + symlink), Separator};
    };
    Lines expected = {Line(L"Starting..."), QueryLine};
    // The paths as they look after formatting, in table order: [INSTALDIR] has gone and left
    // "current".
    for (const wchar_t* symlink : {L"current", L"\\links\\rooted", L"C:links"}) {
        const Lines lines = refused(symlink);
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    // The accepted row comes last in the table, so its entry also proves that three refusals
    // before it did not end the scan.
    expected.insert(
        expected.end(),
        {Separator,
         Line(L"Processing: symlink = C:\\links\\ok, target = data, condition: , "
              L"re-target: , exclude: "),
         AcceptedWithoutCondition, Separator, EndOfRowsReport(), Line(L"output XML: " + xml)});
    EXPECT_EQ(package.Log(), expected);
    EXPECT_EQ(package.Published(), PublishedAs(xml));
}

// A path that names no file or directory is refused with one line, and the
// other rows are scheduled: a NUL ("[~]") would cut the path short where the
// system reads it; a device (a reserved name in any folder, also with an
// extension or trailing dots and blanks, or the device namespace) or an
// alternate data stream is not a place for a link or a target.
TEST_F(ScanTableTest, PathsThatNameNoFileOrDirectoryAreRefused) {
    // The paths as the table holds them: the processing line shows them so
    // too, a NUL as "[~]".
    struct Case {
        // As written in the table, before formatting; the same text goes into the row, the
        // processing line and, for a scheduled row, the entry.
        std::wstring symlink, target;
        std::wstring failed;              // the refusal; empty: scheduled
        // Needed when formatting changes the text: "[[TILDE]]" becomes "[~]" in the processing
        // line, while the refusal quotes the path as the table has it.
        std::wstring shownSymlink = L"";  // in the processing line when not as written
        std::wstring existing = L"";      // scheduled: the deepest level that stands
    };
    const std::wstring nul =
        L"Failed: the path holds a NUL character ([~]), which would cut it "
        L"short: ";
    // `part` is the piece of the path that names the device, exactly as written, with its
    // extension, dots or trailing blank: "nul.txt" for C:\data\nul.txt, "Com1. ." for C:\Com1.
    // .\x.
    auto device = [](const std::wstring& part, const std::wstring& path) {
        return L"Failed: the path names a device (" + part + L"), not a file or directory: " + path;
    };
    auto stream = [](const std::wstring& part, const std::wstring& path) {
        return L"Failed: the path names an alternate data stream (" + part +
               L"), not a file or directory: " + path;
    };
    // The refused part stands sometimes in the link and sometimes in the target, since both are
    // checked. Windows drops trailing dots and blanks, so "Com1. ." means COM1. The last two rows
    // mark the limits: "com10" has two digits, "lpt" has none, "console" and "nul-x" just begin
    // like a device, and \\?\C: is an ordinary drive.
    const Case cases[] = {
        {L"C:\\links\\a[~]b", L"C:\\data", nul + L"C:\\links\\a[~]b"},
        {L"C:\\links\\x", L"C:\\da[~]", nul + L"C:\\da[~]"},
        // A NUL through a property that names it: no "[~]" as written.
        {L"C:\\links\\[[TILDE]]", L"C:\\data", nul + L"C:\\links\\[[TILDE]]", L"C:\\links\\[~]"},
        {L"\\\\.\\C:\\links\\x", L"C:\\data", device(L"\\\\.\\", L"\\\\.\\C:\\links\\x")},
        {L"\\\\?\\GLOBALROOT\\Device\\x", L"C:\\data",
         device(L"\\\\?\\GLOBALROOT", L"\\\\?\\GLOBALROOT\\Device\\x")},
        {L"C:\\links\\CON", L"C:\\data", device(L"CON", L"C:\\links\\CON")},
        {L"C:\\links\\x", L"C:\\data\\nul.txt", device(L"nul.txt", L"C:\\data\\nul.txt")},
        {L"C:\\Com1. .\\x", L"C:\\data", device(L"Com1. .", L"C:\\Com1. .\\x")},
        {L"C:\\links\\x", L"..\\lpt9 ", device(L"lpt9 ", L"..\\lpt9 ")},
        {L"C:\\links\\file:stream", L"C:\\data", stream(L"file:stream", L"C:\\links\\file:stream")},
        {L"C:\\links\\x", L"C:\\data::$DATA", stream(L"data::$DATA", L"C:\\data::$DATA")},
        // Names that only look like devices, and a drive as \\?\ writes it.
        {L"C:\\links\\console", L"C:\\com10", L"", L"", L"C:"},
        {L"\\\\?\\C:\\links\\nul-x", L"lpt", L"", L"", L"\\\\?\\C:"},
    };
    std::vector<Row> rows;
    // No conditions, so each row gets the same outcome line before its paths are judged and the
    // expected log differs by the refusal alone.
    for (const Case& c : cases)
        rows.push_back({standin::ToUtf8(c.symlink), standin::ToUtf8(c.target), "", "", ""});
    Package package(rows);
    package.SetProperty(L"TILDE", L"~");
    EXPECT_EQ(ScanTable(package.Session()), 0u);

    // The expected log and list grow together from the same cases that made the rows, so a new
    // case needs just one line in the table above.
    Lines expected = {Line(L"Starting..."), QueryLine};
    std::wstring xml = Root;
    for (const Case& c : cases) {
        const std::wstring& symlink = c.shownSymlink.empty() ? c.symlink : c.shownSymlink;
        expected.insert(expected.end(), {Separator,
                                         Line(L"Processing: symlink = " + symlink + L", target = " +
                                              c.target + L", condition: , re-target: , exclude: "),
                                         AcceptedWithoutCondition});
        // A case gives either an entry in the list or a refusal in the log, not both. The entry is
        // built without escaping, so the paths of scheduled cases must not hold characters that
        // XML escapes.
        if (c.failed.empty())
            xml += L"<entry symlink=\"" + c.symlink + L"\" target=\"" + c.target +
                   L"\" re_target=\"\" exclude=\"\" existing=\"" + c.existing + L"\"/>";
        else
            expected.push_back(Line(c.failed));
        expected.push_back(Separator);
    }
    xml += L"</links>";
    expected.insert(expected.end(), {EndOfRowsReport(), Line(L"output XML: " + xml)});
    EXPECT_EQ(package.Log(), expected);
    EXPECT_EQ(package.Published(), PublishedAs(xml));
}

// Whether a line of `lines` shows `text`.
bool Shows(const Lines& lines, const std::wstring& text) {
    // Looks for a part of a line, because the masked path stands in the middle of longer messages
    // whose wording does not matter here.
    for (const std::wstring& line : lines)
        if (line.find(text) != std::wstring::npos)
            return true;
    return false;
}

TEST_F(ScanTableTest, BackslashRunsCollapseAfterTheProcessingLine) {
    // [DATADIR] ends in a backslash, so "[DATADIR]\file" formats to C:\data\\file. The second
    // target has four backslashes after the drive, two forward slashes and a backslash at its end,
    // to show which of them change.
    Package package({
        // A directory property that ends in a backslash, then "\file".
        {"C:\\links\\file", "[DATADIR]\\file", "", "", ""},
        // A UNC path keeps its two leading backslashes.
        {"\\\\server\\share\\link", "C:\\\\\\\\data//x\\", "", "", ""},
    });
    package.SetProperty(L"DATADIR", L"C:\\data\\");
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    // Runs of backslashes are down to one: C:\data\\file is C:\data\file, and the four after the
    // second target's drive are one. The forward slashes and the last backslash stay. The entry
    // for the UNC link has no existing attribute at all.
    const std::wstring xml =
        Root +
        L"<entry symlink=\"C:\\links\\file\" target=\"C:\\data\\file\" re_target=\"\" exclude=\"\" "
        L"existing=\"C:\"/>"
        L"<entry symlink=\"\\\\server\\share\\link\" target=\"C:\\data//x\\\" re_target=\"\" exclude=\"\"/>"
        L"</links>";
    // The processing line shows the formatted paths before the runs are collapsed, so a maintainer
    // reading a log can see what the table and its properties really gave.
    EXPECT_EQ(
        package.Log(),
        (Lines{Line(L"Starting..."), QueryLine, Separator,
               Line(L"Processing: symlink = C:\\links\\file, target = C:\\data\\\\file, "
                    L"condition: , re-target: , exclude: "),
               AcceptedWithoutCondition, Separator, Separator,
               Line(L"Processing: symlink = \\\\server\\share\\link, target = C:\\\\\\\\data//x\\, "
                    L"condition: , re-target: , exclude: "),
               AcceptedWithoutCondition, Separator, EndOfRowsReport(),
               Line(L"output XML: " + xml)}));
    EXPECT_EQ(package.Published(), PublishedAs(xml));
}

TEST_F(ScanTableTest, MarkupCharactersAreEscapedAndReadBackUnchanged) {
    // Holds the characters that matter in an attribute value: an ampersand, both angle brackets
    // and double quotes.
    const std::string symlink = "C:\\R&D <new> \"links\"\\it";
    const std::string target = "C:\\a&b";
    Package package({{symlink, target, "", "1", "x&y|<z>"}});
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    const std::wstring xml = package.Property(L"CreateSymbolicLinks");
    // The expected form escapes &, < and the double quote and leaves > as it is, which XML allows
    // in an attribute value.
    EXPECT_EQ(xml, Root +
                       L"<entry symlink=\"C:\\R&amp;D &lt;new> &quot;links&quot;\\it\" "
                       L"target=\"C:\\a&amp;b\" re_target=\"1\" exclude=\"x&amp;y|&lt;z>\" "
                       L"existing=\"C:\"/></links>");

    // Reads the list back the way a deferred action does, so the test covers writer and reader
    // together: the values must come out as they went into the table, with no entity left in them.
    SessionHandle reading(standin::CreateDeferredSession(xml));
    msistd::CSession session(reading.Get());
    actions::LinkListReader reader;
    // Fatal, as is the count below: the values are read by index and need an open list with one
    // entry.
    ASSERT_TRUE(reader.Open(session, xml));
    ASSERT_EQ(reader.Count(), 1);
    EXPECT_EQ(ListValue(reader, 0, L"symlink"), L"C:\\R&D <new> \"links\"\\it");
    EXPECT_EQ(ListValue(reader, 0, L"target"), L"C:\\a&b");
    EXPECT_EQ(ListValue(reader, 0, L"re_target"), L"1");
    EXPECT_EQ(ListValue(reader, 0, L"exclude"), L"x&y|<z>");
}

// The debug output so far as one text: a line reaches it in pieces.
std::wstring DebugText() {
    // Joined before searching, because a text split over two pieces would be found in neither of
    // them.
    std::wstring text;
    for (const std::wstring& piece : standin::CapturedDebugOutput())
        text += piece;
    return text;
}

// The values of the properties MsiHiddenProperties lists reach no line that
// ScanTable or the deferred actions write, nor the debug output: they show
// as the installer shows them. The deferred actions learn them from the list
// itself, which carries only the hidden values its entries hold.
TEST_F(ScanTableTest, HiddenValuesReachNoLineOfAnyAction) {
    // The value holds an ampersand, so it appears as "R&D" in a path and "R&amp;D" in the list.
    // The searches below look for "Vault 7", which both forms share.
    const std::wstring vault = L"Vault 7 R&D";
    // Makes the vault folder the deepest level that stands on the link's path, and gives the link
    // two possible targets: App 1.0 now, App 2.0 for the re-targeting later. The links folder is
    // left for CreateLinks to make.
    MakeDirectory("Vault 7 R&D/App 1.0");
    MakeDirectory("Vault 7 R&D/App 2.0");
    // One row is scheduled, one is refused for its path and one is dropped by its condition, so
    // the value would have a chance to show in the processing line, the refusal and the list.
    Package package({
        {"C:\\[VAULT]\\links\\current", "C:\\[VAULT]\\App 1.0", "", "1", ""},
        {"[VAULT]\\relative", "C:\\data", "", "", ""},
        {"C:\\[VAULT]\\off", "C:\\data", "NOTSET", "", ""},
    });
    package.SetProperty(L"MsiHiddenProperties", L"PASSWORD; VAULT;");
    package.SetProperty(L"VAULT", vault);
    package.SetProperty(L"PASSWORD", L"p@ss");
    standin::ClearDebugOutput();
    EXPECT_EQ(ScanTable(package.Session()), 0u);

    // Ten asterisks whatever the length: the value has eleven characters, so the mask does not
    // give its length away.
    const std::wstring masked = L"**********";
    // Root ends in ">"; cutting that character off leaves room for the hidden1 attribute, which
    // comes after user_data.
    const std::wstring listLine =
        Root.substr(0, Root.size() - 1) + L" hidden1=\"" + masked + L"\"><entry symlink=\"C:\\" +
        masked + L"\\links\\current\" target=\"C:\\" + masked +
        L"\\App 1.0\" re_target=\"1\" exclude=\"\" existing=\"C:\\" + masked + L"\"/></links>";
    EXPECT_EQ(
        package.Log(),
        (Lines{Line(L"Starting..."), QueryLine, Separator,
               Line(L"Processing: symlink = C:\\" + masked + L"\\links\\current, target = C:\\" +
                    masked + L"\\App 1.0, condition: , re-target: 1, exclude: "),
               AcceptedWithoutCondition, Separator, Separator,
               Line(L"Processing: symlink = " + masked +
                    L"\\relative, target = C:\\data, "
                    L"condition: , re-target: , exclude: "),
               AcceptedWithoutCondition,
               Line(L"Failed: the link path is not an absolute path: " + masked + L"\\relative"),
               Separator, Separator,
               Line(L"Processing: symlink = C:\\" + masked +
                    L"\\off, target = C:\\data, "
                    L"condition: NOTSET, re-target: , exclude: "),
               Dropped, Separator, EndOfRowsReport(), Line(L"output XML: " + listLine)}));
    EXPECT_EQ(DebugText().find(L"Vault 7"), std::wstring::npos);

    // The properties hold the real paths, and the one hidden value they hold.
    const std::wstring list = package.Property(L"CreateSymbolicLinks");
    // hidden1 is the one such attribute: PASSWORD is listed as hidden too, but no entry holds its
    // value, so the list does not carry it. The value is escaped here like any other.
    EXPECT_EQ(list,
              Root.substr(0, Root.size() - 1) +
                  L" hidden1=\"Vault 7 R&amp;D\"><entry symlink=\"C:\\Vault 7 R&amp;D"
                  L"\\links\\current\" target=\"C:\\Vault 7 R&amp;D\\App 1.0\" re_target=\"1\" "
                  L"exclude=\"\" existing=\"C:\\Vault 7 R&amp;D\"/></links>");
    EXPECT_EQ(package.Published(), PublishedAs(list));

    // The deferred actions make, re-target and remove the link at its real
    // place, and show the value nowhere.
    const struct {
        UINT(WINAPI* action)(MSIHANDLE);
        // A target folder to delete first, or null. Taking away App 1.0 leaves the link pointing
        // at nothing, which is what makes ReTargetLinks look for another folder.
        const char* removedTarget;  // before the action runs
        std::wstring last;
    } runs[] = {
        {CreateLinks, nullptr, L"Tessaline:CreateLinks: Success: link is created"},
        {ReTargetLinks, "Vault 7 R&D/App 1.0",
         L"Tessaline:ReTargetLinks: Success: link is created. Re-Targeted"},
        {RemoveLinks, "Vault 7 R&D/App 2.0", L"Tessaline:RemoveLinks: Success: link is removed"},
    };
    // The order is part of the test: each run works on the link the one before it left.
    // CreateLinks points it at App 1.0, ReTargetLinks moves it to App 2.0, and RemoveLinks takes
    // it away after App 2.0 is gone too.
    for (const auto& run : runs) {
        if (run.removedTarget) {
            // rmdir removes only an empty directory and the link lies beside the folder, not in
            // it. Fatal, since the next action would otherwise find its target still there.
            ASSERT_EQ(rmdir(Posix(run.removedTarget).c_str()), 0);
        }
        // A new session for each action, holding the same list: a deferred action has just that
        // text to learn the hidden value from. Its log then has the lines of this action alone.
        SessionHandle deferred(standin::CreateDeferredSession(list));
        standin::ClearDebugOutput();
        EXPECT_EQ(run.action(deferred.Get()), 0u);
        const Lines log = deferred.Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), run.last);
        EXPECT_FALSE(Shows(log, L"Vault 7")) << standin::ToUtf8(log[2]);
        // Without this the check above would pass for a log that does not mention the path at all.
        // The masked path proves that the line was written and the value replaced.
        EXPECT_TRUE(Shows(log, L"C:\\" + masked + L"\\links\\current"));
        EXPECT_EQ(DebugText().find(L"Vault 7"), std::wstring::npos);
        if (run.action == CreateLinks) {
            EXPECT_EQ(LinkTarget("Vault 7 R&D/links/current"), Posix("Vault 7 R&D/App 1.0"));
        }
        if (run.action == ReTargetLinks) {
            EXPECT_EQ(LinkTarget("Vault 7 R&D/links/current"), Posix("Vault 7 R&D/App 2.0"));
        }
    }
    // RemoveLinks takes away the folder that CreateLinks had to make for the link, not just the
    // link.
    EXPECT_FALSE(Exists("Vault 7 R&D/links"));
}

struct VersionCase {
    unsigned major, minor, servicePack;
    bool supported;
};

TEST_F(ScanTableTest, WindowsOlderThanSixHasNoSymbolicLinks) {
    // The major version decides: 5.2 and 5.1 are refused whatever their service pack, and 6.0
    // without one is the lowest that passes.
    const VersionCase cases[] = {
        {5, 2, 2, false}, {5, 1, 3, false}, {6, 0, 0, true}, {6, 1, 1, true}, {10, 0, 0, true},
    };
    for (const VersionCase& c : cases) {
        standin::SetWindowsVersion(c.major, c.minor, c.servicePack);
        // A new package for each version, so the log and the properties hold the results of one
        // run.
        Package package({{"C:\\l", "C:\\t", "", "", ""}});
        EXPECT_EQ(ScanTable(package.Session()), 0u);
        const Lines log = package.Log();
        ASSERT_GE(log.size(), 2u);
        if (c.supported) {
            EXPECT_EQ(log[1], QueryLine) << c.major << "." << c.minor;
            EXPECT_NE(package.Property(L"CreateSymbolicLinks"), L"");
        } else {
            // The check comes before the query line, so the table is not read on such a system.
            EXPECT_EQ(log,
                      (Lines{Line(L"Starting..."),
                             Line(L"Current version of Windows does not support symbolic links.")}))
                << c.major << "." << c.minor;
            EXPECT_EQ(package.Published(), PublishedAs(L""));
        }
    }
}

TEST_F(ScanTableTest, DocumentThatCannotBeCreatedEndsBeforeTheRows) {
    Package package({{"C:\\l", "C:\\t", "", "", ""}});
    // The document is created after the query line is logged and before the first row, so the
    // table's one row leaves no trace in the log.
    standin::InjectFault("CoCreateInstance", 1, ERROR_ACCESS_DENIED);
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    EXPECT_EQ(
        package.Log(),
        (Lines{Line(L"Starting..."), QueryLine,
               Line(L"Failed: failed to create MSXML.DomDocument object: Access is denied.\r\n")}));
    EXPECT_EQ(package.Published(), PublishedAs(L""));
}

TEST_F(ScanTableTest, PropertyThatCannotBeWrittenLeavesTheOthersWritten) {
    Package package({{"C:\\l", "C:\\t", "", "", ""}});
    const std::wstring xml =
        Root +
        L"<entry symlink=\"C:\\l\" target=\"C:\\t\" re_target=\"\" exclude=\"\" existing=\"C:\"/>"
        L"</links>";
    // The third write is ReTargetSymbolicLinks. The other six are independent of it, so the
    // failure must be reported and the writing must go on.
    standin::InjectFault("MsiSetPropertyW", 3, ERROR_FUNCTION_FAILED);
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    EXPECT_EQ(
        package.Log(),
        (Lines{Line(L"Starting..."), QueryLine, Separator,
               Line(L"Processing: symlink = C:\\l, target = C:\\t, condition: , re-target: , "
                    L"exclude: "),
               AcceptedWithoutCondition, Separator, EndOfRowsReport(), Line(L"output XML: " + xml),
               PropertyWriteReport(1627, L"Function failed during execution.")}));
    // The gap at index 2 matches the place of ReTargetSymbolicLinks in PublishedProperties.
    EXPECT_EQ(package.Published(), (Lines{xml, xml, L"", xml, xml, xml, xml}));
}

TEST_F(ScanTableTest, EntryTheDocumentRefusesIsDroppedAndTheRestScheduled) {
    Package package({
        {"C:\\first", "C:\\t", "", "", ""},
        {"C:\\second", "C:\\t", "", "", ""},
    });
    // Makes the document refuse the first entry. The row has already passed its checks, so its
    // refusal follows the outcome line and the second row starts afresh.
    standin::InjectFault("IXMLDOMNode::appendChild", 1, 0);
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    const std::wstring xml =
        Root +
        L"<entry symlink=\"C:\\second\" target=\"C:\\t\" re_target=\"\" exclude=\"\" existing=\"C:\"/>"
        L"</links>";
    EXPECT_EQ(
        package.Log(),
        (Lines{Line(L"Starting..."), QueryLine, Separator,
               Line(L"Processing: symlink = C:\\first, target = C:\\t, condition: , "
                    L"re-target: , exclude: "),
               AcceptedWithoutCondition,
               Line(L"Failed: failed to add the link to the XML document"), Separator, Separator,
               Line(L"Processing: symlink = C:\\second, target = C:\\t, condition: , "
                    L"re-target: , exclude: "),
               AcceptedWithoutCondition, Separator, EndOfRowsReport(),
               Line(L"output XML: " + xml)}));
    EXPECT_EQ(package.Published(), PublishedAs(xml));
}

// A character XML cannot write would make the whole list unreadable: only
// the row that holds it is dropped.
TEST_F(ScanTableTest, RowWithACharacterTheListCannotCarryIsDropped) {
    // Two control characters, a surrogate without its partner and U+FFFE, none of which XML 1.0
    // allows, not even as a character reference. They come in through a property, so the row
    // itself is plain text.
    const std::wstring oddTexts[] = {L"\x01", L"\x1F", std::wstring(1, wchar_t(0xD800)),
                                     std::wstring(1, wchar_t(0xFFFE))};
    for (const std::wstring& odd : oddTexts) {
        Package package({
            {"C:\\odd[ODD]", "C:\\t", "", "", ""},
            {"C:\\fine\ttab", "C:\\t", "", "", ""},
        });
        package.SetProperty(L"ODD", odd);
        EXPECT_EQ(ScanTable(package.Session()), 0u);
        // A tab is allowed in XML, but a parser turns a bare tab in an attribute value into a
        // blank; as &#09; it is read back as a tab.
        const std::wstring xml = Root +
                                 L"<entry symlink=\"C:\\fine&#09;tab\" target=\"C:\\t\" "
                                 L"re_target=\"\" exclude=\"\" existing=\"C:\"/></links>";
        const Lines log = package.Log();
        // Seven lines take the log through the first row: start, query, separator, processing,
        // outcome, refusal, separator. The processing line at index 3 is not compared, because it
        // holds the odd character.
        ASSERT_GE(log.size(), 7u);
        EXPECT_EQ(log[4], AcceptedWithoutCondition);
        EXPECT_EQ(log[5],
                  Line(L"Failed: the link holds a character that the XML document cannot carry"));
        EXPECT_EQ(log.back(), Line(L"output XML: " + xml));
        EXPECT_EQ(package.Published(), PublishedAs(xml));
    }
}

TEST_F(ScanTableTest, OutOfMemoryEndsTheScanWithOneLine) {
    Package package({
        {"C:\\first", "C:\\t", "", "", ""},
        {"C:\\second", "C:\\t", "", "", ""},
    });
    // The first row has been accepted when the second evaluation throws. An empty condition is
    // evaluated too, so the count is one call for each row.
    standin::InjectFault("MsiEvaluateConditionW", 2, 0, standin::FaultKind::ThrowBadAlloc);
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    // The second row has no separator and no processing line, because its condition is evaluated
    // before its first line is written. The exception ends in one line and does not leave the
    // action.
    EXPECT_EQ(package.Log(),
              (Lines{Line(L"Starting..."), QueryLine, Separator,
                     Line(L"Processing: symlink = C:\\first, target = C:\\t, condition: , "
                          L"re-target: , exclude: "),
                     AcceptedWithoutCondition, Separator, Line(L"Failed: out of memory")}));
    // Nothing half-done is published.
    EXPECT_EQ(package.Published(), PublishedAs(L""));
}

// The list's root carries what only ScanTable can know of the run. A key
// that could steer a file name (not of the GUID form) is not taken; the
// commit action counts only where it runs at the commit; the standard
// folders are those on the links' paths; a run a user without administrator
// rights may have steered says so.
TEST_F(ScanTableTest, TheRootCarriesWhatTheDeferredActionsCannotRead) {
    // The sequence row is separate from the action's definition, so that a case can leave it out
    // and show that a defined but unscheduled commit action does not count.
    const std::string commitRow =
        "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES "
        "('CreateSymbolicLinksCommit', '', 6599)";
    // The type is a sum of the Windows Installer's flags: 3585 is 2048 + 1024 + 512 + 1, where 512
    // marks a commit action, and 3329 is 2048 + 1024 + 256 + 1, where 256 marks a rollback action.
    // The name is the same in both, so the flag must decide.
    const auto commitAction = [](int type) {
        return "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
               "('CreateSymbolicLinksCommit', " +
               std::to_string(type) + ", 'TessalineDll', 'CreateLinks')";
    };
    // Different from the upgrade code below, so that record shows which of the two was taken: the
    // upgrade code when it has the form of a GUID, otherwise the product code.
    const std::wstring product = L"{11111111-2222-3333-4444-555555555555}";
    const std::wstring upgrade = L"{66666666-7777-8888-9999-AAAAAAAAAAAA}";
    // Each case changes a few inputs and states the whole rest of the root, so an attribute that
    // changes by accident fails too. In the folders case the desktop is absent because the link is
    // not below it, while user_data is filled in regardless. In the last case Attributes 2 means
    // detect only, and the semicolon between two products becomes "|".
    const struct {
        const char* what;
        std::vector<std::pair<std::wstring, std::wstring>> properties;
        // Run after the link rows. Most cases leave it empty, so their package has no
        // CustomAction, InstallExecuteSequence or Upgrade table, and commit is "0" and replaces is
        // empty.
        std::vector<std::string> sql;
        std::wstring root;  // after run="{run}"
    } cases[] = {
        {"the upgrade code names the record",
         {{L"ProductCode", product}, {L"UpgradeCode", upgrade}},
         {},
         L" record=\"" + upgrade + L"\" product=\"" + product +
             L"\" rollback=\"1\" commit=\"0\" first=\"1\" replaces=\"\" folders=\"\" user_data=\"\">"},
        {"a code that is no GUID is not taken",
         {{L"ProductCode", product}, {L"UpgradeCode", L"..\\..\\evil"}},
         {},
         L" record=\"" + product + L"\" product=\"" + product +
             L"\" rollback=\"1\" commit=\"0\" first=\"1\" replaces=\"\" folders=\"\" user_data=\"\">"},
        {"rollback disabled, a maintenance run",
         {{L"RollbackDisabled", L"1"}, {L"Installed", L"1"}},
         {},
         L" record=\"\" product=\"\" rollback=\"0\" commit=\"0\" first=\"0\" replaces=\"\" folders=\"\" "
         L"user_data=\"\">"},
        {"a maintenance run the installer restricted (a user without administrator rights)",
         {{L"Installed", L"1"}, {L"RestrictedUserControl", L"1"}},
         {},
         L" record=\"\" product=\"\" rollback=\"1\" commit=\"0\" first=\"0\" replaces=\"\" folders=\"\" "
         L"user_data=\"\" steered=\"1\">"},
        {"a package that lets every user set every public property",
         {{L"EnableUserControl", L"1"}},
         {},
         L" record=\"\" product=\"\" rollback=\"1\" commit=\"0\" first=\"1\" replaces=\"\" folders=\"\" "
         L"user_data=\"\" steered=\"1\">"},
        {"the commit action",
         {},
         {package::CreateTableSql(package::kCustomActionTable),
          package::CreateTableSql(package::kInstallExecuteSequenceTable), commitAction(3585),
          commitRow},
         L" record=\"\" product=\"\" rollback=\"1\" commit=\"1\" first=\"1\" replaces=\"\" folders=\"\" "
         L"user_data=\"\">"},
        {"a rollback action of the commit's name",
         {},
         {package::CreateTableSql(package::kCustomActionTable),
          package::CreateTableSql(package::kInstallExecuteSequenceTable), commitAction(3329),
          commitRow},
         L" record=\"\" product=\"\" rollback=\"1\" commit=\"0\" first=\"1\" replaces=\"\" folders=\"\" "
         L"user_data=\"\">"},
        {"the commit action not sequenced",
         {},
         {package::CreateTableSql(package::kCustomActionTable),
          package::CreateTableSql(package::kInstallExecuteSequenceTable), commitAction(3585)},
         L" record=\"\" product=\"\" rollback=\"1\" commit=\"0\" first=\"1\" replaces=\"\" folders=\"\" "
         L"user_data=\"\">"},
        {"the standard folders on the links' paths",
         {{L"ProgramFilesFolder", L"C:\\Program Files\\"},
          {L"DesktopFolder", L"C:\\Users\\U\\Desktop\\"},
          {L"LocalAppDataFolder", L"C:\\Users\\U\\AppData\\Local\\"}},
         {},
         L" record=\"\" product=\"\" rollback=\"1\" commit=\"0\" first=\"1\" replaces=\"\" "
         L"folders=\"C:\\Program Files\\\" user_data=\"C:\\Users\\U\\AppData\\Local\\\">"},
        {"the products the installation replaces, not those it only detects",
         {{L"OLDFOUND",
           L"{AAAAAAAA-0000-0000-0000-000000000001};{AAAAAAAA-0000-0000-0000-000000000002}"},
          {L"DETECTED", L"{BBBBBBBB-0000-0000-0000-000000000003}"},
          {L"NOTAGUID", L"..\\x"}},
         {"CREATE TABLE `Upgrade` (`UpgradeCode` CHAR(38) NOT NULL, `Attributes` LONG NOT NULL, "
          "`ActionProperty` CHAR(72) NOT NULL PRIMARY KEY `UpgradeCode`, `ActionProperty`)",
          "INSERT INTO `Upgrade` (`UpgradeCode`, `Attributes`, `ActionProperty`) VALUES "
          "('{66666666-7777-8888-9999-AAAAAAAAAAAA}', 256, 'OLDFOUND')",
          "INSERT INTO `Upgrade` (`UpgradeCode`, `Attributes`, `ActionProperty`) VALUES "
          "('{66666666-7777-8888-9999-AAAAAAAAAAAA}', 2, 'DETECTED')",
          "INSERT INTO `Upgrade` (`UpgradeCode`, `Attributes`, `ActionProperty`) VALUES "
          "('{66666666-7777-8888-9999-AAAAAAAAAAAA}', 0, 'NOTAGUID')"},
         L" record=\"\" product=\"\" rollback=\"1\" commit=\"0\" first=\"1\" "
         L"replaces=\"{AAAAAAAA-0000-0000-0000-000000000001}|{AAAAAAAA-0000-0000-0000-000000000002}\" "
         L"folders=\"\" user_data=\"\">"},
    };
    for (const auto& c : cases) {
        // The same link in all cases, so the entry is constant and the root alone varies. Its path
        // lies under C:\Program Files, which the case about standard folders depends on.
        Package package({{"C:\\Program Files\\Demo\\link", "C:\\t", "", "", ""}}, true, c.sql);
        for (const auto& property : c.properties)
            package.SetProperty(property.first, property.second);
        // Sets the deepest level that stands: the Demo folder does not exist, so the entry's
        // existing is "C:\Program Files".
        MakeDirectory("Program Files");
        EXPECT_EQ(ScanTable(package.Session()), 0u);
        // The commit property is published even where the root says commit="0"; the attribute, and
        // not an absent list, tells the deferred actions that no commit action will run.
        EXPECT_EQ(package.Property(L"CreateSymbolicLinksCommit"),
                  L"<links run=\"{run}\"" + c.root +
                      L"<entry symlink=\"C:\\Program Files\\Demo\\link\" target=\"C:\\t\" "
                      L"re_target=\"\" exclude=\"\" existing=\"C:\\Program Files\"/></links>")
            << c.what;
    }
}

// A product's table may yield no link on a pass (the conditions that held
// at installation do not now): the list then holds none, but still goes to
// the deferred actions, for the links the product's record remembers. A
// package without a product code keeps nothing to remember: nothing goes.
TEST_F(ScanTableTest, NoRowAcceptedStillPublishesTheRunForTheRememberedLinks) {
    // The only row is dropped by its condition. The product code set below is what separates this
    // from AllRowsDroppedSchedulesNothing, where nothing is published.
    Package package({{"C:\\l", "C:\\t", "NOTSET", "", ""}});
    package.SetProperty(L"ProductCode", L"{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(ScanTable(package.Session()), 0u);
    const Lines log = package.Log();
    ASSERT_GE(log.size(), 2u);
    // The line before last; the list follows it. Checked after the size, since the index is taken
    // back from the end.
    EXPECT_EQ(log[log.size() - 2],
              Line(L"There are no CreateSymbolicLinks records found: the list holds no link, "
                   L"for the links the product made before"));
    // Written out instead of using Root: record and product are both the product code, as no
    // upgrade code is set, and a root without entries closes itself with "/>".
    const std::wstring xml =
        L"<links run=\"{run}\" record=\"{11111111-2222-3333-4444-555555555555}\" "
        L"product=\"{11111111-2222-3333-4444-555555555555}\" rollback=\"1\" commit=\"0\" "
        L"first=\"1\" replaces=\"\" folders=\"\" user_data=\"\"/>";
    EXPECT_EQ(log.back(), Line(L"output XML: " + xml));
    EXPECT_EQ(package.Published(), PublishedAs(xml));
}

}  // namespace
