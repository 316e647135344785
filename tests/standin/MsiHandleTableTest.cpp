// The stand-in's handle table and sessions: handle rules, shared ownership,
// properties, the installer log, deferred sessions and fault injection.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/FaultInjection.h"
#include "platform/posix/InstallerStandIn.h"
#include "tests/support/StandInTest.h"

namespace {

using MsiStandIn = testsupport::StandInTest;

// Reads in two steps: the first call has room for nothing and only learns the length, the second
// gets the text. For "world" the count comes back as 5, so the buffer is made 6 wide for the null
// and 6 is passed; the count returns as 5 again and the resize drops the null. A property that is
// missing reads as an empty string. The value must not change between the two calls, or the second
// may no longer fit.
std::wstring Property(MSIHANDLE session, const wchar_t* name) {
    DWORD count = 0;
    WCHAR none[1] = {L'\0'};
    MsiGetPropertyW(session, name, none, &count);
    std::wstring value(count + 1, L'\0');
    count += 1;
    EXPECT_EQ(MsiGetPropertyW(session, name, &value[0], &count), ERROR_SUCCESS);
    value.resize(count);
    return value;
}

// The text goes into field 0, which is the template that formatting and logging start from, so
// bracketed names in it are replaced later. The caller owns the returned handle and has to close
// it.
MSIHANDLE LogRecord(const wchar_t* text) {
    MSIHANDLE record = MsiCreateRecord(1);
    EXPECT_EQ(MsiRecordSetStringW(record, 0, text), ERROR_SUCCESS);
    return record;
}

TEST_F(MsiStandIn, HandlesAreNonzeroDistinctAndCountedUntilClosed) {
    // Counts are compared with this starting value, so handles that were already open do not
    // affect the result.
    const size_t start = standin::OpenHandleCount();
    MSIHANDLE first = MsiCreateRecord(1);
    MSIHANDLE second = MsiCreateRecord(1);
    MSIHANDLE session = standin::CreateSession(0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(session, 0u);
    EXPECT_NE(first, second);
    EXPECT_NE(second, session);
    EXPECT_EQ(standin::OpenHandleCount(), start + 3);

    EXPECT_EQ(MsiCloseHandle(first), ERROR_SUCCESS);
    EXPECT_EQ(standin::OpenHandleCount(), start + 2);
    EXPECT_EQ(MsiCloseHandle(first), ERROR_INVALID_HANDLE) << "closed twice";
    EXPECT_EQ(MsiCloseHandle(second), ERROR_SUCCESS);
    EXPECT_EQ(MsiCloseHandle(session), ERROR_SUCCESS);
    // Zero closes with success because it stands for no handle, while a nonzero number that
    // belongs to no object is an error.
    EXPECT_EQ(MsiCloseHandle(0), ERROR_SUCCESS);
    EXPECT_EQ(MsiCloseHandle(0xFFFFFFF0u), ERROR_INVALID_HANDLE);
}

// The new record is made right after the close, when a table that reuses free numbers would give
// the old one out again. If that happened, a stale handle would silently write into an unrelated
// object; here the write through the old number has to fail although another record is open.
TEST_F(MsiStandIn, ClosedHandleNumberIsNotHandedToTheNextObject) {
    MSIHANDLE record = MsiCreateRecord(1);
    ASSERT_EQ(MsiCloseHandle(record), ERROR_SUCCESS);
    MSIHANDLE next = MsiCreateRecord(1);
    EXPECT_NE(next, record);
    EXPECT_EQ(MsiRecordSetStringW(record, 1, L"x"), ERROR_INVALID_HANDLE);
    MsiCloseHandle(next);
}

// Each call gets an open handle of the wrong kind, so it is the kind check that must refuse it,
// not the lookup of the number. How the refusal looks depends on the return type: an error code, a
// zero handle or MSICONDITION_ERROR.
TEST_F(MsiStandIn, HandleOfAnotherKindIsInvalid) {
    MSIHANDLE record = MsiCreateRecord(1);
    MSIHANDLE session = standin::CreateSession(0);
    DWORD count = 0;
    // The view starts as 7 so that the later check for 0 proves the failed open overwrites its
    // output. A caller then never holds a leftover number it might use or close.
    MSIHANDLE view = 7;
    EXPECT_EQ(MsiSetPropertyW(record, L"A", L"1"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiGetPropertyW(record, L"A", nullptr, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiRecordSetStringW(session, 0, L"x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiRecordGetStringW(session, 0, nullptr, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiDatabaseOpenViewW(session, L"SELECT * FROM `T`", &view), ERROR_INVALID_HANDLE);
    EXPECT_EQ(view, 0u);
    EXPECT_EQ(MsiViewExecute(record, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiFormatRecordW(record, record, nullptr, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiGetActiveDatabase(record), 0u);
    EXPECT_EQ(MsiEvaluateConditionW(record, L"A"), MSICONDITION_ERROR);
    // The result is an int here, so the handle error arrives as a positive code. It differs from
    // the -1 that the same call gives for a message it could not process.
    EXPECT_EQ(MsiProcessMessage(record, INSTALLMESSAGE_INFO, record),
              static_cast<int>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(standin::CreateSession(record), 0u);
    MsiCloseHandle(record);
    MsiCloseHandle(session);
}

// The count given at creation leaves out field 0, so a record of 2 has the fields 0, 1 and 2.
// Writing to field 3 is an error, but asking whether it is null is not.
TEST_F(MsiStandIn, RecordHasFieldsZeroToCount) {
    MSIHANDLE record = MsiCreateRecord(2);
    EXPECT_EQ(MsiRecordGetFieldCount(record), 2u);
    EXPECT_TRUE(MsiRecordIsNull(record, 0));
    EXPECT_TRUE(MsiRecordIsNull(record, 2));
    EXPECT_EQ(MsiRecordSetStringW(record, 2, L"two"), ERROR_SUCCESS);
    EXPECT_FALSE(MsiRecordIsNull(record, 2));
    EXPECT_EQ(MsiRecordSetStringW(record, 3, L"three"), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(MsiRecordIsNull(record, 3)) << "a field that does not exist is null";

    // An empty or null text makes the field null again.
    EXPECT_EQ(MsiRecordSetStringW(record, 2, L""), ERROR_SUCCESS);
    EXPECT_TRUE(MsiRecordIsNull(record, 2));
    MsiRecordSetStringW(record, 2, L"two");
    EXPECT_EQ(MsiRecordSetStringW(record, 2, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(MsiRecordIsNull(record, 2));

    // The buffer is filled with question marks first, so finding a null in front shows that the
    // call wrote the terminator and did not just leave an empty buffer alone.
    WCHAR buffer[4] = {L'?', L'?', L'?', L'?'};
    DWORD count = 4;
    EXPECT_EQ(MsiRecordGetStringW(record, 1, buffer, &count), ERROR_SUCCESS);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer[0], L'\0') << "a null field reads as empty";
    MsiCloseHandle(record);

    // A closed or zero handle gives the largest UINT, which cannot be confused with the valid
    // count 0 of the empty record below.
    EXPECT_EQ(MsiRecordGetFieldCount(record), static_cast<UINT>(-1));
    EXPECT_EQ(MsiRecordGetFieldCount(0), static_cast<UINT>(-1));
    // The function returns a BOOL, yet a bad handle yields an error code, which is nonzero. A
    // caller that only tests for true would take a bad handle for a null field.
    EXPECT_EQ(MsiRecordIsNull(0, 0), static_cast<BOOL>(ERROR_INVALID_HANDLE));
    MSIHANDLE empty = MsiCreateRecord(0);
    EXPECT_EQ(MsiRecordGetFieldCount(empty), 0u);
    MsiCloseHandle(empty);
    EXPECT_EQ(MsiCreateRecord(65536), 0u) << "beyond the installer's field limit";
}

// Storing an empty or null value removes the property, and reading a removed one succeeds with an
// empty text, just as for a name that was never set. Callers therefore cannot tell "empty" from
// "missing" through MsiGetPropertyW.
TEST_F(MsiStandIn, PropertiesAreCaseSensitiveAndEmptyValueDeletes) {
    MSIHANDLE session = standin::CreateSession(0);
    EXPECT_EQ(MsiSetPropertyW(session, L"INSTALLDIR", L"C:\\App"), ERROR_SUCCESS);
    EXPECT_EQ(Property(session, L"INSTALLDIR"), L"C:\\App");
    EXPECT_EQ(Property(session, L"InstallDir"), L"");
    EXPECT_EQ(Property(session, L"Missing"), L"") << "a missing property is not an error";

    EXPECT_EQ(MsiSetPropertyW(session, L"INSTALLDIR", L""), ERROR_SUCCESS);
    EXPECT_EQ(Property(session, L"INSTALLDIR"), L"");
    MsiSetPropertyW(session, L"A", L"1");
    EXPECT_EQ(MsiSetPropertyW(session, L"A", nullptr), ERROR_SUCCESS);
    EXPECT_EQ(Property(session, L"A"), L"");

    // A bad session and a bad name have different codes. The name must be neither null nor empty
    // when storing, whereas a null or empty value is accepted as a deletion.
    EXPECT_EQ(MsiSetPropertyW(0, L"A", L"1"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiSetPropertyW(session, nullptr, L"1"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MsiSetPropertyW(session, L"", L"1"), ERROR_INVALID_PARAMETER);
    DWORD count = 0;
    EXPECT_EQ(MsiGetPropertyW(0, L"A", nullptr, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsiGetPropertyW(session, nullptr, nullptr, &count), ERROR_INVALID_PARAMETER);
    MsiCloseHandle(session);
}

// Field 0 of the record is formatted against the session before it is stored, so "hello [Name]" is
// logged as "hello world". Text without brackets passes through unchanged, colons included.
TEST_F(MsiStandIn, InfoMessageAppendsOneFormattedLine) {
    MSIHANDLE session = standin::CreateSession(0);
    MsiSetPropertyW(session, L"Name", L"world");
    MSIHANDLE plain = LogRecord(L"Tessaline:ScanTable: Starting...");
    MSIHANDLE formatted = LogRecord(L"hello [Name]");
    EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, plain), 0);
    EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, formatted), 0);
    EXPECT_EQ(standin::InstallerLog(session),
              (std::vector<std::wstring>{L"Tessaline:ScanTable: Starting...", L"hello world"}));

    // Messages that cannot be logged leave the log alone.
    EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, 0), -1);
    EXPECT_EQ(MsiProcessMessage(0, INSTALLMESSAGE_INFO, plain),
              static_cast<int>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(MsiProcessMessage(session, static_cast<INSTALLMESSAGE>(0x01000000), plain), 0)
        << "another message type is taken but not logged";
    // The size is still 2, from the two messages at the top, so none of the three calls in between
    // added a line.
    EXPECT_EQ(standin::InstallerLog(session).size(), 2u);

    standin::ClearInstallerLog(session);
    EXPECT_TRUE(standin::InstallerLog(session).empty());
    // Asking for the log of handle 0 gives an empty list, so an empty result alone does not prove
    // that the session exists.
    EXPECT_TRUE(standin::InstallerLog(0).empty());
    MsiCloseHandle(plain);
    MsiCloseHandle(formatted);
    MsiCloseHandle(session);
}

// Field references such as [1] are resolved from the record itself and work without a session. A
// property name needs a session to look it up in, and without one it stays in the text with its
// brackets.
TEST_F(MsiStandIn, FormattingTakesFieldsAlwaysAndPropertiesOnlyFromASession) {
    MSIHANDLE session = standin::CreateSession(0);
    MsiSetPropertyW(session, L"property", L"value");
    MSIHANDLE record = MsiCreateRecord(3);
    MsiRecordSetStringW(record, 0, L"[1] [2] [property]");
    MsiRecordSetStringW(record, 1, L"boo");
    MsiRecordSetStringW(record, 2, L"hoo");
    // The lambda reads the record's template when it is called, so both calls below format the
    // same text and differ only in the session. The count goes in as 64 and comes back as the
    // length without the null, which is why it can size the string.
    auto format = [record](MSIHANDLE install) {
        WCHAR buffer[64];
        DWORD count = 64;
        EXPECT_EQ(MsiFormatRecordW(install, record, buffer, &count), ERROR_SUCCESS);
        return std::wstring(buffer, count);
    };
    EXPECT_EQ(format(0), L"boo hoo [property]");
    EXPECT_EQ(format(session), L"boo hoo value");

    // A log line is formatted with the fields of its record too.
    MsiRecordSetStringW(record, 0, L"a=[1] c=[3]");
    // Field 3 exists but was never set, so [3] becomes an empty text and the line is "a=boo c=".
    // It is not left standing as an unknown property is without a session.
    EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, record), 0);
    EXPECT_EQ(standin::InstallerLog(session), std::vector<std::wstring>{L"a=boo c="});
    MsiCloseHandle(record);
    MsiCloseHandle(session);
}

// Only the first session is written to. The second has to stay empty in both its properties and
// its log, which would fail if either were kept in one place for the whole process.
TEST_F(MsiStandIn, EachSessionHasItsOwnLogAndProperties) {
    MSIHANDLE first = standin::CreateSession(0);
    MSIHANDLE second = standin::CreateSession(0);
    MsiSetPropertyW(first, L"P", L"1");
    MSIHANDLE record = LogRecord(L"line");
    MsiProcessMessage(first, INSTALLMESSAGE_INFO, record);
    EXPECT_EQ(Property(second, L"P"), L"");
    EXPECT_TRUE(standin::InstallerLog(second).empty());
    EXPECT_EQ(standin::InstallerLog(first).size(), 1u);
    MsiCloseHandle(record);
    MsiCloseHandle(first);
    MsiCloseHandle(second);
}

// The argument of CreateDeferredSession becomes CustomActionData. Storing any property reports
// success, but INSTALLDIR still reads as empty, so code that wrongly relies on an ordinary
// property in a deferred action sees no error, only a missing value.
TEST_F(MsiStandIn, DeferredSessionReadsOnlyItsThreeProperties) {
    MSIHANDLE session = standin::CreateDeferredSession(L"<links/>");
    EXPECT_EQ(Property(session, L"CustomActionData"), L"<links/>");
    EXPECT_EQ(MsiSetPropertyW(session, L"ProductCode", L"{P}"), ERROR_SUCCESS);
    EXPECT_EQ(MsiSetPropertyW(session, L"UserSID", L"S-1-5-18"), ERROR_SUCCESS);
    EXPECT_EQ(MsiSetPropertyW(session, L"INSTALLDIR", L"C:\\App"), ERROR_SUCCESS);
    EXPECT_EQ(Property(session, L"ProductCode"), L"{P}");
    EXPECT_EQ(Property(session, L"UserSID"), L"S-1-5-18");
    EXPECT_EQ(Property(session, L"INSTALLDIR"), L"");

    // Formatting in a deferred session sees the same properties.
    MSIHANDLE record = LogRecord(L"[ProductCode]|[INSTALLDIR]|");
    EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, record), 0);
    EXPECT_EQ(standin::InstallerLog(session), std::vector<std::wstring>{L"{P}||"});

    EXPECT_EQ(MsiGetActiveDatabase(session), 0u) << "a deferred action has no database";
    MsiCloseHandle(record);
    MsiCloseHandle(session);
}

TEST_F(MsiStandIn, ALogSinkTakesEachLineAsItIsWrittenAndNoneIsKept) {
    MSIHANDLE session = standin::CreateSession(0);
    MsiSetPropertyW(session, L"Name", L"world");
    std::vector<std::wstring> taken;
    // The sink holds a reference to the local vector, so it may only be called while that vector
    // is alive. It is given the line after formatting, with [Name] already replaced.
    standin::SetInstallerLogSink(session,
                                 [&taken](const std::wstring& line) { taken.push_back(line); });
    MSIHANDLE record = LogRecord(L"hello [Name]");
    EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, record), 0);
    EXPECT_EQ(taken, std::vector<std::wstring>{L"hello world"});
    EXPECT_TRUE(standin::InstallerLog(session).empty());

    // A null sink switches back to keeping lines in the session. The second message then appears
    // in the log and not in the vector, and the first one is not added to the log afterwards.
    standin::SetInstallerLogSink(session, nullptr);
    MsiProcessMessage(session, INSTALLMESSAGE_INFO, record);
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(standin::InstallerLog(session), std::vector<std::wstring>{L"hello world"});
    MsiCloseHandle(record);
    MsiCloseHandle(session);
}

// ScanTable writes one link list into seven properties: a long value is held
// once, and each property still changes on its own.
TEST_F(MsiStandIn, EqualLongValuesAreHeldOnceAndChangeApart) {
    MSIHANDLE session = standin::CreateSession(0);
    // The list is 5015 characters long: 7 for the opening tag, 5000 for the filling and 8 for the
    // closing tag. The two stores pass the same text separately, so the sharing has to come from
    // comparing contents.
    const std::wstring list = L"<links>" + std::wstring(5000, L'x') + L"</links>";
    MsiSetPropertyW(session, L"CreateSymbolicLinks", list.c_str());
    MsiSetPropertyW(session, L"RemoveSymbolicLinks", list.c_str());
    const auto created = standin::SharedProperty(session, L"CreateSymbolicLinks");
    ASSERT_NE(created, nullptr);
    // Addresses are compared, not texts, because two separate copies with equal contents would
    // pass a comparison of texts.
    EXPECT_EQ(created.get(), standin::SharedProperty(session, L"RemoveSymbolicLinks").get());

    // Storing a new value must replace this property's reference and not write into the shared
    // text. Otherwise the other property, and the value already held in "created", would change
    // with it.
    MsiSetPropertyW(session, L"CreateSymbolicLinks", L"<links/>");
    EXPECT_EQ(Property(session, L"CreateSymbolicLinks"), L"<links/>");
    EXPECT_EQ(Property(session, L"RemoveSymbolicLinks"), list);
    EXPECT_EQ(*created, list) << "a value handed out never changes";
    // A missing property gives a null pointer here, unlike MsiGetPropertyW, which reports success
    // and an empty text. Callers have to test the pointer before using it.
    EXPECT_EQ(standin::SharedProperty(session, L"Missing"), nullptr);

    // This overload takes the shared value itself, so the deferred session refers to the same text
    // as the session that produced it. The address check below fails if the list is copied on the
    // way.
    MSIHANDLE deferred = standin::CreateDeferredSession(created);
    EXPECT_EQ(Property(deferred, L"CustomActionData"), list);
    EXPECT_EQ(standin::SharedProperty(deferred, L"CustomActionData").get(), created.get());
    MsiSetPropertyW(deferred, L"INSTALLDIR", L"C:\\App");
    EXPECT_EQ(standin::SharedProperty(deferred, L"INSTALLDIR"), nullptr)
        << "a deferred session shows only its three properties";
    MsiCloseHandle(deferred);
    MsiCloseHandle(session);
}

TEST_F(MsiStandIn, SessionKeepsItsDatabaseAliveAndHandsOutNewHandles) {
    std::string error;
    MSIHANDLE database =
        standin::CreateDatabase({"CREATE TABLE `T` (`A` CHAR(8) NOT NULL PRIMARY KEY `A`)",
                                 "INSERT INTO `T` (`A`) VALUES ('x')"},
                                &error);
    ASSERT_NE(database, 0u) << error;
    MSIHANDLE session = standin::CreateSession(database);
    ASSERT_NE(session, 0u);
    // The caller's database handle is closed before the session is first used, so from here on
    // only the session's own reference keeps the database open.
    ASSERT_EQ(MsiCloseHandle(database), ERROR_SUCCESS);

    MSIHANDLE active = MsiGetActiveDatabase(session);
    ASSERT_NE(active, 0u);
    MSIHANDLE again = MsiGetActiveDatabase(session);
    EXPECT_NE(again, active) << "each call hands out a handle of its own";
    // Closing one of the two handles must leave the other usable; the view below is opened through
    // the remaining one. Every handle obtained this way has to be closed by its receiver.
    EXPECT_EQ(MsiCloseHandle(again), ERROR_SUCCESS);

    MSIHANDLE view = 0;
    ASSERT_EQ(MsiDatabaseOpenViewW(active, L"SELECT `A` FROM `T`", &view), ERROR_SUCCESS);
    // Both remaining ways to the database are closed while the view is open but not yet executed.
    // Executing and fetching afterwards works only if the view holds a reference of its own.
    MsiCloseHandle(active);
    MsiCloseHandle(session);
    // The view still reaches the database that every handle has let go of.
    EXPECT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
    MSIHANDLE row = 0;
    EXPECT_EQ(MsiViewFetch(view, &row), ERROR_SUCCESS);
    EXPECT_NE(row, 0u);
    MsiCloseHandle(row);
    MsiCloseHandle(view);

    MSIHANDLE none = standin::CreateSession(0);
    EXPECT_EQ(MsiGetActiveDatabase(none), 0u);
    EXPECT_EQ(MsiGetActiveDatabase(0), 0u);
    MsiCloseHandle(none);
}

TEST_F(MsiStandIn, ConditionNeedsASession) {
    MSIHANDLE session = standin::CreateSession(0);
    // The value is "0" on purpose: a bare property name is true when the property has a value,
    // whatever that value says.
    MsiSetPropertyW(session, L"Set", L"0");
    EXPECT_EQ(MsiEvaluateConditionW(0, L"Set"), MSICONDITION_ERROR);
    EXPECT_EQ(MsiEvaluateConditionW(session, L"Set"), MSICONDITION_TRUE);
    EXPECT_EQ(MsiEvaluateConditionW(session, L"Unset"), MSICONDITION_FALSE);
    // An empty or null condition is neither true nor false but has a result of its own, so callers
    // must handle it as a separate case.
    EXPECT_EQ(MsiEvaluateConditionW(session, L""), MSICONDITION_NONE);
    EXPECT_EQ(MsiEvaluateConditionW(session, nullptr), MSICONDITION_NONE);
    MsiCloseHandle(session);

    // Conditions follow the same limit as reads in a deferred session: "Set" is stored without an
    // error and still counts as absent.
    MSIHANDLE deferred = standin::CreateDeferredSession(L"data");
    MsiSetPropertyW(deferred, L"Set", L"1");
    EXPECT_EQ(MsiEvaluateConditionW(deferred, L"CustomActionData"), MSICONDITION_TRUE);
    EXPECT_EQ(MsiEvaluateConditionW(deferred, L"Set"), MSICONDITION_FALSE);
    MsiCloseHandle(deferred);
}

// Each call's failure, as the fault injection makes it.
TEST_F(MsiStandIn, InjectedFaultsFailTheWayTheInstallerFails) {
    MSIHANDLE session = standin::CreateSession(0);
    MSIHANDLE record = LogRecord(L"line");

    // A planned fault names the function, which of its calls fails and the code to fail with.
    // MsiCreateRecord returns a handle and no code, so its failure shows as 0.
    standin::InjectFault("MsiCreateRecord", 1, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(MsiCreateRecord(1), 0u);
    EXPECT_EQ(standin::LastInjectedFunction(), "MsiCreateRecord");

    standin::InjectFault("MsiSetPropertyW", 2, 1627);
    EXPECT_EQ(MsiSetPropertyW(session, L"A", L"1"), ERROR_SUCCESS);
    EXPECT_EQ(MsiSetPropertyW(session, L"A", L"2"), 1627u) << "the second call fails";
    EXPECT_EQ(Property(session, L"A"), L"1") << "a failed store changes nothing";

    // LogRecord has already called this function once, yet call number 1 is the next one: counting
    // starts when the fault is planned. The refused text must not reach the record, which the log
    // shows further down by still reading "line".
    standin::InjectFault("MsiRecordSetStringW", 1, 1234);
    EXPECT_EQ(MsiRecordSetStringW(record, 0, L"changed"), 1234u);

    // The planned code is 0, but the call reports failure in its own way, as -1. The fault is used
    // up by that one call, so the same message is logged when it is sent again.
    standin::InjectFault("MsiProcessMessage", 1, 0);
    EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, record), -1);
    EXPECT_TRUE(standin::InstallerLog(session).empty());
    EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, record), 0);
    EXPECT_EQ(standin::InstallerLog(session), std::vector<std::wstring>{L"line"});

    standin::InjectFault("MsiEvaluateConditionW", 1, 0);
    EXPECT_EQ(MsiEvaluateConditionW(session, L"A"), MSICONDITION_ERROR);

    // A fault at a call number takes whatever call that is, with its usual code.
    standin::InjectFaultAtCall(2);
    // Calls to different functions share one count here: this is call 1 and passes, the property
    // store is call 2 and fails.
    EXPECT_EQ(MsiRecordSetStringW(record, 1, L"x"), ERROR_SUCCESS);
    EXPECT_EQ(MsiSetPropertyW(session, L"B", L"1"), ERROR_FUNCTION_FAILED);

    // With ThrowBadAlloc the call raises an exception instead of returning, so the code argument
    // of 0 plays no part.
    standin::InjectFault("MsiSetPropertyW", 1, 0, standin::FaultKind::ThrowBadAlloc);
    EXPECT_THROW(MsiSetPropertyW(session, L"B", L"1"), std::bad_alloc);

    // Closing is counted but never fails: a failed close could only leak.
    standin::InjectFault("MsiCloseHandle", 1, ERROR_INVALID_HANDLE);
    standin::InjectFault("MsiCloseHandle", 2, 0, standin::FaultKind::ThrowBadAlloc);
    EXPECT_EQ(MsiCloseHandle(record), ERROR_SUCCESS);
    EXPECT_EQ(MsiCloseHandle(session), ERROR_SUCCESS);
}

TEST_F(MsiStandIn, TemporaryPackageGoesWithTheLastReference) {
    // The file's name is not handed out; find it by what appears in TMPDIR.
    char pattern[] = "/tmp/tessaline-h1-tmpdir-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const char* previous = std::getenv("TMPDIR");
    // The old value is copied before setenv runs, since changing the environment may invalidate
    // the pointer from getenv. After that, "previous" is only tested for null, to decide between
    // restoring the variable and removing it.
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", directory.c_str(), 1);
    MSIHANDLE database = standin::CreateDatabase({"CREATE TABLE `T` (`A` INT PRIMARY KEY `A`)"});
    // TMPDIR is put back before the database is checked, because a failed ASSERT leaves the test
    // at once and later tests would inherit the changed directory.
    if (previous)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_NE(database, 0u);

    // Lists the directory anew at each call. Names that start with a dot are skipped, which leaves
    // out the "." and ".." entries that every directory has.
    auto packages = [&directory] {
        std::vector<std::string> names;
        if (DIR* listing = opendir(directory.c_str())) {
            while (dirent* entry = readdir(listing))
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            closedir(listing);
        }
        return names;
    };
    ASSERT_EQ(packages().size(), 1u);
    MSIHANDLE session = standin::CreateSession(database);
    MsiCloseHandle(database);
    EXPECT_EQ(packages().size(), 1u) << "the session still uses it";
    MsiCloseHandle(session);
    EXPECT_TRUE(packages().empty());
    // rmdir removes only an empty directory, so it relies on the package having gone with the
    // session.
    rmdir(directory.c_str());
}

// Custom actions may run on several threads of the host: the table and the
// objects behind it take concurrent use.
TEST_F(MsiStandIn, HandlesCanBeUsedFromSeveralThreads) {
    MSIHANDLE session = standin::CreateSession(0);
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock. They are read after
    // all threads have been joined.
    std::vector<int> mismatches(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it while the threads run. It
        // gives each thread its own property, P0 to P3, so a thread must read back exactly what it
        // has just stored; all of them still share one session and one handle table.
        threads.emplace_back([t, session, &mismatches] {
            const std::wstring name = L"P" + std::to_wstring(t);
            for (int round = 0; round < kRounds; ++round) {
                const std::wstring value = std::to_wstring(round);
                MSIHANDLE record = MsiCreateRecord(1);
                MsiRecordSetStringW(record, 0, value.c_str());
                MsiSetPropertyW(session, name.c_str(), value.c_str());
                MsiProcessMessage(session, INSTALLMESSAGE_INFO, record);
                if (Property(session, name.c_str()) != value)
                    ++mismatches[t];
                MsiCloseHandle(record);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
    // Four threads with 500 messages each make 2000 lines. A smaller number would mean that
    // appends from two threads overwrote one another.
    EXPECT_EQ(standin::InstallerLog(session).size(), static_cast<size_t>(kThreads * kRounds));
    MsiCloseHandle(session);
}

}  // namespace
