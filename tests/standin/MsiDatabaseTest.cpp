// Databases and views through libmsi: rows with integer and null columns,
// the end of the rows, queries the installer refuses, and a package file
// opened read-only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "platform/posix/FaultInjection.h"
#include "platform/posix/InstallerStandIn.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/StandInTest.h"

namespace {

// The statements run in order, so each table is created before its rows. The first row fills every
// column, the second leaves three null and holds a negative integer, and the third has UTF-8 bytes
// outside ASCII. `Empty` stays without rows for the test of an immediate end.
const std::vector<std::string> kLinkTable = {
    "CREATE TABLE `Tessaline` (`Symlink_` CHAR(255) NOT NULL, `Target_` CHAR(255), "
    "`Condition_` CHAR(255), `ReTarget_` INT, `Exclude_` CHAR(255) PRIMARY KEY `Symlink_`)",
    "INSERT INTO `Tessaline` (`Symlink_`, `Target_`, `Condition_`, `ReTarget_`, `Exclude_`) "
    "VALUES ('[INSTALLDIR]link', 'C:\\Target', 'Cond', 1, 'old|tmp')",
    "INSERT INTO `Tessaline` (`Symlink_`, `ReTarget_`) VALUES ('only', -7)",
    "INSERT INTO `Tessaline` (`Symlink_`, `Target_`) VALUES ('\xC3\xA9t\xC3\xA9', 'x')",
    "CREATE TABLE `Empty` (`Key` CHAR(8) NOT NULL PRIMARY KEY `Key`)",
};

// Lower-case keywords, names without backquotes and a double space are part of what is tested. The
// column order has to match the rows in kLinkRows.
const wchar_t kLinkQuery[] =
    L"select Symlink_, Target_, Condition_, ReTarget_,  Exclude_ from Tessaline";

// One row as read through the installer calls; a null field as "<null>".
std::vector<std::wstring> ReadRow(MSIHANDLE record) {
    // Fields count from 1, as field 0 is the record's template and not a column.
    std::vector<std::wstring> fields;
    const UINT count = MsiRecordGetFieldCount(record);
    for (UINT field = 1; field <= count; ++field) {
        // Null has to be asked for separately, because a null field read as a string gives the
        // same empty text as an empty one.
        if (MsiRecordIsNull(record, field)) {
            fields.push_back(L"<null>");
            continue;
        }
        // The first call has no buffer and only reports the length without the terminator. The
        // second needs room for the terminator and is told so, then sets `length` back to the text
        // alone. For "only" that is 4, then 5 going in and 4 coming out, and the resize cuts the
        // terminator off. Integer columns are read the same way and arrive as decimal text such as
        // "-7".
        DWORD length = 0;
        MsiRecordGetStringW(record, field, nullptr, &length);
        std::wstring text(length + 1, L'\0');
        length += 1;
        MsiRecordGetStringW(record, field, &text[0], &length);
        text.resize(length);
        fields.push_back(text);
    }
    return fields;
}

// Every row of `query`, or an empty list; `result` gets the code that ended it.
std::vector<std::vector<std::wstring>> ReadAll(MSIHANDLE database, const wchar_t* query,
                                               UINT& result) {
    // `result` carries the outcome of whichever call stopped the read: opening, executing or
    // fetching. A complete read therefore ends with ERROR_NO_MORE_ITEMS and not ERROR_SUCCESS, and
    // callers check it to tell an empty table from a failure.
    std::vector<std::vector<std::wstring>> rows;
    MSIHANDLE view = 0;
    // A refused query gives no view, so the early return has nothing to close.
    result = MsiDatabaseOpenViewW(database, query, &view);
    if (result != ERROR_SUCCESS)
        return rows;
    result = MsiViewExecute(view, 0);
    // If executing failed, the loop is never entered and its code is kept. Otherwise the fetch
    // that fails ends the loop, after checking that it set the record to 0.
    while (result == ERROR_SUCCESS) {
        MSIHANDLE record = 0;
        result = MsiViewFetch(view, &record);
        if (result == ERROR_SUCCESS)
            rows.push_back(ReadRow(record));
        else
            EXPECT_EQ(record, 0u);
        // Each fetched record is a handle of its own and has to be closed here, or the tests that
        // compare the count of open handles would fail.
        MsiCloseHandle(record);
    }
    MsiCloseHandle(view);
    return rows;
}

// What kLinkQuery should give for kLinkTable, in the order of insertion. The UTF-8 bytes C3 A9
// must come back as the single character U+00E9, and an integer that was not given is null, not 0.
const std::vector<std::vector<std::wstring>> kLinkRows = {
    {L"[INSTALLDIR]link", L"C:\\Target", L"Cond", L"1", L"old|tmp"},
    {L"only", L"<null>", L"<null>", L"-7", L"<null>"},
    {L"\u00e9t\u00e9", L"x", L"<null>", L"<null>", L"<null>"},
};

// Gives each test a fresh database made from kLinkTable. A failed assertion in SetUp skips the
// test body but still runs TearDown, which then closes the initial 0. The database is closed
// before the base fixture is torn down, the reverse of the order in SetUp.
class MsiDatabase : public testsupport::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        std::string error;
        database_ = standin::CreateDatabase(kLinkTable, &error);
        ASSERT_NE(database_, 0u) << error;
    }
    void TearDown() override {
        MsiCloseHandle(database_);
        StandInTest::TearDown();
    }

    MSIHANDLE database_ = 0;
};

// The end code is checked along with the rows, so a read that broke off with an error cannot pass
// as a complete one.
TEST_F(MsiDatabase, RowsComeAsRecordsOfTextWithNullColumnsNull) {
    UINT result = 0;
    auto rows = ReadAll(database_, kLinkQuery, result);
    EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(rows, kLinkRows);
}

// The columns are selected in another order than the table declares them, so field 1 is the
// integer and field 2 the key: fields follow the query, not the table.
TEST_F(MsiDatabase, FetchedRecordHasNullTemplateAndOneFieldPerColumn) {
    MSIHANDLE view = 0;
    ASSERT_EQ(
        MsiDatabaseOpenViewW(database_, L"SELECT `ReTarget_`, `Symlink_` FROM `Tessaline`", &view),
        ERROR_SUCCESS);
    ASSERT_NE(view, 0u);
    ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
    MSIHANDLE record = 0;
    ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
    EXPECT_EQ(MsiRecordGetFieldCount(record), 2u);
    EXPECT_TRUE(MsiRecordIsNull(record, 0));
    EXPECT_EQ(ReadRow(record), (std::vector<std::wstring>{L"1", L"[INSTALLDIR]link"}));
    // A fetched record is the caller's own: it can be written.
    EXPECT_EQ(MsiRecordSetStringW(record, 1, L"2"), ERROR_SUCCESS);
    MsiCloseHandle(record);
    MsiCloseHandle(view);
}

TEST_F(MsiDatabase, TableWithoutRowsEndsAtTheFirstFetch) {
    MSIHANDLE view = 0;
    ASSERT_EQ(MsiDatabaseOpenViewW(database_, L"SELECT * FROM `Empty`", &view), ERROR_SUCCESS);
    EXPECT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
    // The value 99 is a marker: finding 0 afterwards proves that the call itself cleared the
    // output.
    MSIHANDLE record = 99;
    EXPECT_EQ(MsiViewFetch(view, &record), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(record, 0u);
    EXPECT_EQ(MsiViewFetch(view, &record), ERROR_NO_MORE_ITEMS) << "and stays ended";
    MsiCloseHandle(view);
}

// Covers a missing table, a missing column, a misspelt keyword, a query cut short and an empty
// one. Each is refused when the view is opened, before anything is executed.
TEST_F(MsiDatabase, RefusedQueriesAnswerBadSyntaxAndNoView) {
    const wchar_t* refused[] = {
        L"SELECT * FROM `Missing`",
        L"select Symlink_, Nope from Tessaline",
        L"SELEC * FROM `Tessaline`",
        L"SELECT * FROM",
        L"",
    };
    for (const wchar_t* query : refused) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(query)));
        MSIHANDLE view = 99;
        EXPECT_EQ(MsiDatabaseOpenViewW(database_, query, &view), ERROR_BAD_QUERY_SYNTAX);
        EXPECT_EQ(view, 0u);
    }
}

// Separates handles that are wrong from pointers that are null, as the two give different codes.
// The second half uses a real view to check the order of calls: a fetch before the execute fails,
// and the view can still be executed afterwards.
TEST_F(MsiDatabase, BadViewCalls) {
    MSIHANDLE view = 99;
    EXPECT_EQ(MsiDatabaseOpenViewW(0, kLinkQuery, &view), ERROR_INVALID_HANDLE);
    EXPECT_EQ(view, 0u);
    EXPECT_EQ(MsiDatabaseOpenViewW(database_, nullptr, &view), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MsiDatabaseOpenViewW(database_, kLinkQuery, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MsiViewExecute(0, 0), ERROR_INVALID_HANDLE);
    MSIHANDLE record = 99;
    EXPECT_EQ(MsiViewFetch(0, &record), ERROR_INVALID_HANDLE);
    EXPECT_EQ(record, 0u);

    ASSERT_EQ(MsiDatabaseOpenViewW(database_, kLinkQuery, &view), ERROR_SUCCESS);
    EXPECT_EQ(MsiViewFetch(view, &record), ERROR_FUNCTION_FAILED) << "not executed yet";
    EXPECT_EQ(record, 0u);
    // The database handle is valid but of the wrong kind, so the view must check what the handle
    // refers to and not just whether it exists.
    EXPECT_EQ(MsiViewExecute(view, database_), ERROR_INVALID_HANDLE) << "parameters not a record";
    EXPECT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
    EXPECT_EQ(MsiViewFetch(view, nullptr), ERROR_INVALID_PARAMETER);
    MsiCloseHandle(view);
}

// Only one of the three rows is fetched in each pass. If the second execute merely carried on, it
// would give the row "only" instead of the first one.
TEST_F(MsiDatabase, ExecutingAgainStartsFromTheFirstRow) {
    MSIHANDLE view = 0;
    ASSERT_EQ(MsiDatabaseOpenViewW(database_, kLinkQuery, &view), ERROR_SUCCESS);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
        MSIHANDLE record = 0;
        ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
        EXPECT_EQ(ReadRow(record), kLinkRows[0]) << "pass " << pass;
        MsiCloseHandle(record);
    }
    MsiCloseHandle(view);
}

// Field 1 of the parameter record fills the first question mark. `Symlink_` is the primary key, so
// one row at most can match and the second fetch has to report the end.
TEST_F(MsiDatabase, ParametersFillQuestionMarks) {
    MSIHANDLE parameters = MsiCreateRecord(1);
    MsiRecordSetStringW(parameters, 1, L"only");
    MSIHANDLE view = 0;
    ASSERT_EQ(MsiDatabaseOpenViewW(
                  database_,
                  L"SELECT `Symlink_`, `ReTarget_` FROM `Tessaline` WHERE `Symlink_` = ?", &view),
              ERROR_SUCCESS);
    ASSERT_EQ(MsiViewExecute(view, parameters), ERROR_SUCCESS);
    MSIHANDLE record = 0;
    ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
    EXPECT_EQ(ReadRow(record), (std::vector<std::wstring>{L"only", L"-7"}));
    MsiCloseHandle(record);
    EXPECT_EQ(MsiViewFetch(view, &record), ERROR_NO_MORE_ITEMS);
    MsiCloseHandle(view);
    MsiCloseHandle(parameters);
}

// The number given to InjectFault says which coming call of that function fails. The fault is then
// used up, as the same open and execute succeed when repeated.
TEST_F(MsiDatabase, InjectedFaultsOnViewCalls) {
    MSIHANDLE view = 99;
    standin::InjectFault("MsiDatabaseOpenViewW", 1, ERROR_BAD_QUERY_SYNTAX);
    EXPECT_EQ(MsiDatabaseOpenViewW(database_, kLinkQuery, &view), ERROR_BAD_QUERY_SYNTAX);
    EXPECT_EQ(view, 0u);

    ASSERT_EQ(MsiDatabaseOpenViewW(database_, kLinkQuery, &view), ERROR_SUCCESS);
    standin::InjectFault("MsiViewExecute", 1, ERROR_FUNCTION_FAILED);
    EXPECT_EQ(MsiViewExecute(view, 0), ERROR_FUNCTION_FAILED);
    ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);

    // With 2 the first fetch still gives a row and the second one fails. The injected code comes
    // back unchanged, and the record is set to 0 as with a real failure.
    standin::InjectFault("MsiViewFetch", 2, 1234);
    MSIHANDLE record = 0;
    EXPECT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
    MsiCloseHandle(record);
    record = 99;
    EXPECT_EQ(MsiViewFetch(view, &record), 1234u);
    EXPECT_EQ(record, 0u);
    MsiCloseHandle(view);

    MSIHANDLE session = standin::CreateSession(database_);
    // MsiGetActiveDatabase returns a handle and not an error code, so the injected 0 is itself the
    // returned value that means failure.
    standin::InjectFault("MsiGetActiveDatabase", 1, 0);
    EXPECT_EQ(MsiGetActiveDatabase(session), 0u);
    MsiCloseHandle(session);
}

// libmsi complains on stderr about every missing table and column it cannot
// fetch; the stand-in keeps that out of the output of tests and tools.
TEST_F(MsiDatabase, RefusedQueryWritesNothingToStandardError) {
    testsupport::TempDirectory directory;
    const std::string captured = directory.Path() + "/stderr.txt";
    // Text that is still buffered has to go to the real standard error before the descriptor is
    // switched, or it would land in the file and be taken for output of the calls under test.
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked before descriptor 2 is replaced, so a failed open leaves standard error as it was.
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    MSIHANDLE view = 0;
    const UINT result = MsiDatabaseOpenViewW(database_, L"SELECT * FROM `Missing`", &view);
    UINT ended = 0;
    ReadAll(database_, kLinkQuery, ended);  // null columns: libmsi warns per field
    // Flushed again while descriptor 2 still points at the file, so that buffered output is
    // captured. Standard error is then restored before the checks, which lets their own messages
    // be seen.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(result, ERROR_BAD_QUERY_SYNTAX);
    std::ifstream in(captured);
    // The extra parentheses around the first argument keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");
}

// The first statement succeeds and the second fails, so a half-built database exists when the
// error occurs. The handle count shows that nothing of it stays open, and the message has to name
// the table at fault.
TEST(MsiDatabaseCreation, FailingStatementGivesNoHandleAndSaysWhy) {
    const size_t before = standin::OpenHandleCount();
    std::string error;
    EXPECT_EQ(standin::CreateDatabase({"CREATE TABLE `T` (`A` INT PRIMARY KEY `A`)",
                                       "INSERT INTO `Nope` (`A`) VALUES (1)"},
                                      &error),
              0u);
    EXPECT_NE(error.find("Nope"), std::string::npos) << error;
    EXPECT_EQ(standin::CreateDatabase({"not sql"}), 0u);
    EXPECT_EQ(standin::OpenHandleCount(), before);
}

// Writes the tables to a file, then reads them back through the same query as the in-memory
// database, expecting identical rows. Closing the database must not remove the package, and a path
// without a file gives 0 and a message.
TEST(MsiDatabaseFile, PackageOnDiskOpensReadOnly) {
    const size_t before = standin::OpenHandleCount();
    testsupport::TempDirectory directory;
    const std::string path = directory.Path() + "/links.msi";
    std::string error;
    ASSERT_TRUE(standin::WritePackage(path, kLinkTable, &error)) << error;

    MSIHANDLE database = standin::OpenDatabase(path, &error);
    ASSERT_NE(database, 0u) << error;
    UINT result = 0;
    EXPECT_EQ(ReadAll(database, kLinkQuery, result), kLinkRows);
    EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
    MsiCloseHandle(database);
    EXPECT_EQ(access(path.c_str(), F_OK), 0) << "a package that was opened stays";

    EXPECT_EQ(standin::OpenDatabase(directory.Path() + "/missing.msi", &error), 0u);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(standin::OpenHandleCount(), before);
}

TEST(MsiDatabaseFile, FileThatIsNoPackageDoesNotOpen) {
    const size_t before = standin::OpenHandleCount();
    testsupport::TempDirectory directory;
    const std::string path = directory.Path() + "/text.msi";
    // The stream is a temporary, so it is closed at the end of this statement and the text is on
    // disk before the open is tried.
    std::ofstream(path) << "not a package\n";
    std::string error;
    EXPECT_EQ(standin::OpenDatabase(path, &error), 0u);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(standin::OpenHandleCount(), before);
}

// A package built by msitools' own tool, as the simulator meets real ones.
TEST(MsiDatabaseFile, PackageBuiltByMsibuildOpens) {
    // The tool is optional: where the shell cannot find it, the test is skipped instead of
    // failing.
    if (system("command -v msibuild >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "msibuild is not installed";
    const size_t before = standin::OpenHandleCount();
    testsupport::TempDirectory directory;
    const std::string path = directory.Path() + "/built.msi";
    // Backquotes inside double quotes would make the shell run the names as commands, so a
    // backslash before each one has to reach the shell. The doubled backslashes in the source
    // provide it.
    const std::string command =
        "msibuild '" + path +
        "' -q \"CREATE TABLE \\`Property\\` (\\`Property\\` CHAR(72) NOT NULL, "
        "\\`Value\\` CHAR(0) PRIMARY KEY \\`Property\\`)\" -q \"INSERT INTO \\`Property\\` "
        "(\\`Property\\`, \\`Value\\`) VALUES ('ProductCode', '{1234}')\" >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << command;
    std::string error;
    MSIHANDLE database = standin::OpenDatabase(path, &error);
    ASSERT_NE(database, 0u) << error;
    UINT result = 0;
    EXPECT_EQ(ReadAll(database, L"SELECT `Property`, `Value` FROM `Property`", result),
              (std::vector<std::vector<std::wstring>>{{L"ProductCode", L"{1234}"}}));
    MsiCloseHandle(database);
    EXPECT_EQ(standin::OpenHandleCount(), before);
}

}  // namespace
