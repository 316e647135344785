#include <thread>

#include "MsistdFixture.h"
#include "platform/posix/LocalMemory.h"
#include "sources/stdInstallLib/CallCheck.h"
#include "tests/support/FailingAllocation.h"

using msistd::CheckCall;
using msistd::LastCallResult;

namespace {

class CallCheckTest : public MsistdTest {};

struct ReportCase {
    const char* name;
    UINT result;
    const wchar_t* function;
    const wchar_t* call;
    const wchar_t* file;
    int line;
    const wchar_t* kind;
    const wchar_t* report;
};

TEST_F(CallCheckTest, ReportTexts) {
    const ReportCase cases[] = {
        {"default kind has two blanks before error", 1615, L"ScanTable", L"view.Execute()",
         L"module", 443, nullptr,
         L"Error:  error code: 1615 (SQL query syntax invalid or unsupported.\r\n), call: "
         L"view.Execute(), function:ScanTable, file:module, line:443\n"},
        {"internal kind", 259, L"msistd::CView::Fetch", L"MsiViewFetch( MsiHandle(), &record )",
         L"sources\\stdInstallLib", 42, L"Internal call:",
         L"Internal call: error code: 259 (No more data is available.\r\n), call: MsiViewFetch( "
         L"MsiHandle(), &record ), function:msistd::CView::Fetch, file:sources\\stdInstallLib, "
         L"line:42\n"},
        {"absent pieces leave nothing between the labels", 5, nullptr, nullptr, nullptr, -7,
         nullptr,
         L"Error:  error code: 5 (Access is denied.\r\n), call: , function:, file:, line:-7\n"},
        {"a code without text", 0xDEADu, nullptr, nullptr, nullptr, 0, L"K:",
         L"K: error code: 57005 (Unknown error), call: , function:, file:, line:0\n"},
        {"a code above the signed range stays unsigned", 0x80004005u, nullptr, nullptr, nullptr,
         2147483647, L"K:",
         L"K: error code: 2147500037 (Unknown error), call: , function:, file:, line:2147483647\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::ClearDebugOutput();
        const SessionHandle session(standin::CreateSession(0));
        msistd::CurrentSessionHandle = session.Get();
        EXPECT_EQ(CheckCall(c.result, c.function, c.call, c.file, c.line, c.kind), c.result);
        EXPECT_EQ(LastCallResult(), c.result);
        // Into the log without any prefix, and once more whole to the debug output.
        EXPECT_EQ(session.Log(), std::vector<std::wstring>{c.report});
        auto pieces = standin::CapturedDebugOutput();
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.back(), c.report);
    }
}

TEST_F(CallCheckTest, SuccessStoresZeroAndWritesNothing) {
    const SessionHandle session(standin::CreateSession(0));
    msistd::CurrentSessionHandle = session.Get();
    CheckCall(6, nullptr, nullptr, nullptr, 0);
    standin::ClearInstallerLog(session.Get());
    standin::ClearDebugOutput();
    EXPECT_EQ(CheckCall(0, L"f", L"c", L"file", 1), 0u);
    EXPECT_EQ(LastCallResult(), 0u);
    EXPECT_TRUE(session.Log().empty());
    EXPECT_TRUE(standin::CapturedDebugOutput().empty());
}

TEST_F(CallCheckTest, WithoutSessionOnlyTheDebugOutput) {
    CheckCall(2, L"f", L"c", L"file", 1);
    EXPECT_EQ(
        standin::CapturedDebugOutput(),
        std::vector<std::wstring>{L"Error:  error code: 2 (The system cannot find the file "
                                  L"specified.\r\n), call: c, function:f, file:file, line:1\n"});
}

TEST_F(CallCheckTest, ChainedCheckGivesTwoReportsLibraryFirst) {
    const SessionHandle session(standin::CreateSession(0));
    msistd::CurrentSessionHandle = session.Get();
    UINT code = CheckCall(1615, L"inner", L"x", L"sources\\stdInstallLib", 1, L"Internal call:");
    CheckCall(code, L"ScanTable", L"view.Execute()", L"module", 443);
    auto log = session.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind(L"Internal call: error code: 1615 (", 0), 0u);
    EXPECT_EQ(log[1].rfind(L"Error:  error code: 1615 (", 0), 0u);
}

// The last result names the checked call even though writing its report
// passed other calls through the check.
TEST_F(CallCheckTest, ReportingKeepsTheCheckedResult) {
    const SessionHandle session(standin::CreateSession(0));
    msistd::CurrentSessionHandle = session.Get();
    CheckCall(1615, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(LastCallResult(), 1615u);
}

// A log whose every record creation fails must not report its own failure
// without end.
TEST_F(CallCheckTest, FailingLogInsideAReportReturns) {
    const SessionHandle session(standin::CreateSession(0));
    msistd::CurrentSessionHandle = session.Get();
    // More failures than the report's logging can meet: the first ends it.
    for (unsigned n = 1; n <= 50; ++n)
        standin::InjectFault("MsiCreateRecord", n, 0);
    standin::PlannedFaultsMayNotFire();
    EXPECT_EQ(CheckCall(5, nullptr, nullptr, nullptr, 0), 5u);
    EXPECT_EQ(LastCallResult(), 5u);
}

TEST_F(CallCheckTest, LastResultIsPerThread) {
    CheckCall(87, nullptr, nullptr, nullptr, 0);
    UINT seenOnOtherThread = 1;
    std::thread([&] { seenOnOtherThread = LastCallResult(); }).join();
    EXPECT_EQ(seenOnOtherThread, 0u);
    EXPECT_EQ(LastCallResult(), 87u);
}

// A checked installer call is reported by the function's generic name, the
// W of its wide form left out, its arguments as written.
TEST(GenericCallText, LeavesOutTheWOfAWideFunctionsName) {
    const struct {
        const wchar_t* written;
        const wchar_t* reported;
    } cases[] = {
        {L"MsiSetPropertyW( session.MsiHandle(), name.c_str(), value.c_str() )",
         L"MsiSetProperty( session.MsiHandle(), name.c_str(), value.c_str() )"},
        {L"MsiViewExecute( MsiHandle(), 0 )", L"MsiViewExecute( MsiHandle(), 0 )"},
        {L"view.Execute()", L"view.Execute()"},
        {L"W( x )", L"W( x )"},
        {L"MsiRecordSetStringW(record, 0, L\"W(\")", L"MsiRecordSetString(record, 0, L\"W(\")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(msistd::GenericCallText(c.written), c.reported) << c.written;
}

TEST(SystemErrorText, TextsAndUnknownCodes) {
    EXPECT_EQ(msistd::SystemErrorText(0), L"The operation completed successfully.\r\n");
    EXPECT_EQ(msistd::SystemErrorText(1615), L"SQL query syntax invalid or unsupported.\r\n");
    EXPECT_EQ(msistd::SystemErrorText(0x7FFFFFFF), L"Unknown error");
}

// A system text holding inserts is read with its inserts left in place
// rather than making the system look for arguments that are not there.
TEST(SystemErrorText, TextWithInsertsIsReadSafely) {
    const std::wstring text = msistd::SystemErrorText(ERROR_WRONG_DISK);
    EXPECT_NE(text, L"Unknown error");
    EXPECT_NE(text.find(L"%1"), std::wstring::npos);
}

// Memory that runs out while the text is copied out of the system's buffer
// does not leave the buffer behind.
TEST(SystemErrorText, OutOfMemoryLeavesNoSystemBuffer) {
    const size_t openAtStart = standin::OpenLocalMemoryCount();
    for (unsigned nth = 1; nth <= 12; ++nth) {
        testsupport::AllocationFailureScope failure(nth);
        try {
            msistd::SystemErrorText(ERROR_ACCESS_DENIED);
        } catch (const std::bad_alloc&) {
        }
        EXPECT_EQ(standin::OpenLocalMemoryCount(), openAtStart) << "allocation " << nth;
    }
}

}  // namespace
