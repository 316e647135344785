/*
 * Queries a small database, built anew for each test, through the library's session, database,
 * view and record wrappers, and checks both the values read and the reports that failed calls
 * leave in the session's log. A query goes from the session's active database through OpenView and
 * Execute to repeated Fetch calls, and a handle of 0 marks a view or row that could not be had.
 * The last two tests turn from queries to the lifetime of a record's handle.
 */
#include "MsistdFixture.h"
#include "sources/stdInstallLib/Database.h"
#include "sources/stdInstallLib/Installer.h"
#include "sources/stdInstallLib/Record.h"
#include "sources/stdInstallLib/Session.h"
#include "sources/stdInstallLib/View.h"

using msistd::CDatabase;
using msistd::CRecord;
using msistd::CSession;
using msistd::CView;

namespace {

class DatabaseViewTest : public MsistdTest {
protected:
    void SetUp() override {
        MsistdTest::SetUp();
        database = standin::CreateDatabase({
            "CREATE TABLE `Items` (`Key` CHAR(32) NOT NULL, `Text` CHAR(255), `Number` INT "
            "PRIMARY KEY `Key`)",
            "CREATE TABLE `Empty` (`Key` CHAR(32) NOT NULL PRIMARY KEY `Key`)",
            "INSERT INTO `Items` (`Key`, `Text`, `Number`) VALUES ('a', 'first', 1)",
            "INSERT INTO `Items` (`Key`, `Number`) VALUES ('b', 2)",
        });
        ASSERT_NE(database, 0u);
        session = standin::CreateSession(database);
        // Reports of failed calls go to the log of this session; without it they would reach only
        // the debug output and Log() would stay empty.
        msistd::CurrentSessionHandle = session;
    }
    void TearDown() override {
        MsiCloseHandle(session);
        MsiCloseHandle(database);
        MsistdTest::TearDown();
    }

    std::vector<std::wstring> Log() const { return standin::InstallerLog(session); }

    MSIHANDLE database = 0;
    MSIHANDLE session = 0;
};

TEST_F(DatabaseViewTest, RowsThenOneEndOfRowsReport) {
    CSession s(session);
    CView view =
        s.ActiveDatabase().OpenView(L"SELECT `Text`, `Number` FROM `Items` ORDER BY `Number`");
    ASSERT_NE(view.MsiHandle(), 0u);
    EXPECT_EQ(view.Execute(), 0u);
    std::vector<std::wstring> rows;
    // The third Fetch finds no row and returns handle 0, which ends the loop; it is also the one
    // call here that gets reported.
    for (CRecord row = view.Fetch(); row.MsiHandle() != 0; row = view.Fetch())
        rows.push_back(row.Field(1).Value() + L"|" + row.Field(2).Value());
    // Row 'b' was inserted without a Text, and its null reads as an empty string, hence "|2".
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"first|1", L"|2"}));
    auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind(L"Internal call: error code: 259 (No more data is available.\r\n), "
                           L"call: MsiViewFetch( MsiHandle(), &record ), "
                           L"function:msistd::CView::Fetch, file:sources\\stdInstallLib, line:",
                           0),
              0u)
        << log[0];
}

TEST_F(DatabaseViewTest, EmptyTableFirstFetchEnds) {
    CView view = CSession(session).ActiveDatabase().OpenView(L"SELECT `Key` FROM `Empty`");
    EXPECT_EQ(view.Execute(), 0u);
    EXPECT_EQ(view.Fetch().MsiHandle(), 0u);
    EXPECT_EQ(Log().size(), 1u);
    EXPECT_EQ(msistd::LastCallResult(), ERROR_NO_MORE_ITEMS);
}

TEST_F(DatabaseViewTest, MissingTableAndBadSyntaxGiveNoView) {
    for (const wchar_t* query : {L"SELECT `Key` FROM `Nowhere`", L"SELEKT nothing"}) {
        // Cleared for each query, so that the single entry expected below belongs to this one.
        standin::ClearInstallerLog(session);
        CView view = CSession(session).ActiveDatabase().OpenView(query);
        EXPECT_EQ(view.MsiHandle(), 0u);
        auto log = Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind(L"Internal call: error code: 1615 (", 0), 0u);
        EXPECT_NE(log[0].find(L"function:msistd::CDatabase::OpenView"), std::wstring::npos);
        EXPECT_EQ(msistd::LastCallResult(), ERROR_BAD_QUERY_SYNTAX);
    }
}

TEST_F(DatabaseViewTest, DeferredSessionHasNoDatabase) {
    MSIHANDLE deferred = standin::CreateDeferredSession(L"data");
    EXPECT_EQ(CSession(deferred).ActiveDatabase().MsiHandle(), 0u);
    MsiCloseHandle(deferred);
}

TEST_F(DatabaseViewTest, FieldKeepsItsRecordOpen) {
    CRecord::CRecordField field(msistd::CMSIHANDLE(), 0);
    {
        CRecord record(MsiCreateRecord(1));
        record.Field(1).Value(L"kept");
        // The field must share the record's handle, since `record` is gone before the value is
        // read.
        field = record.Field(1);
    }
    EXPECT_EQ(field.Value(), L"kept");
}

TEST_F(DatabaseViewTest, AttachReplacesTheHandleButNotTheSession) {
    CSession s(session);
    MsiSetPropertyW(session, L"P", L"p");
    CRecord bound = msistd::CInstaller(s).CreateRecord();
    MSIHANDLE own = bound.MsiHandle();
    bound.Attach(own);  // same handle: nothing changes
    EXPECT_EQ(bound.MsiHandle(), own);

    CRecord other(MsiCreateRecord(1));
    other.Field(0).Value(L"[P]!");
    bound.Attach(other.MsiHandle());  // gives up the last share of `own`
    // A closed handle has a field count of -1, so this shows that `own` was closed.
    EXPECT_EQ(MsiRecordGetFieldCount(own), static_cast<UINT>(-1));
    // Field 0 is the template: [P] becomes "p" only if the record still formats with the session
    // it was created for.
    EXPECT_EQ(bound.Format(), L"p!");
}

}  // namespace
