// The address of CreateSymbolicLinkW is kept for the life of the process
// once found, so what happens while it cannot be found is only seen in a
// process that has not found it yet: each case runs in a fresh copy of this
// program (a "threadsafe" death test re-executes it) and reports there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "linkops/LinkCreation.h"
#include "platform/Platform.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/Session.h"
#include "tests/support/TempDirectory.h"

namespace {

using Lines = std::vector<std::wstring>;

// Collects what differs from the expectation, as text for the parent.
class Findings {
public:
    void Expect(bool holds, const std::string& what) {
        if (!holds)
            text << what << "\n";
    }
    void ExpectLog(MSIHANDLE session, const Lines& expected, const std::string& what) {
        const Lines lines = standin::InstallerLog(session);
        standin::ClearInstallerLog(session);
        if (lines == expected)
            return;
        text << what << ": log was\n";
        for (const std::wstring& line : lines)
            text << "  " << standin::ToUtf8(line) << "\n";
    }
    std::string Text() const { return text.str(); }

private:
    std::ostringstream text;
};

bool IsLink(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Runs `scenario` with C: on a fresh directory and a session over `session`,
// then ends this process: status 0 when every expectation held, else 1 with
// the findings on stderr.
template <typename Scenario>
void RunAndExit(Scenario scenario) {
    std::string findings;
    {
        testsupport::TempDirectory drive;
        standin::MapDrive(L'C', drive.Path());
        MSIHANDLE handle = standin::CreateDeferredSession(L"");
        {
            msistd::CSession session(handle);
            Findings found;
            CreateDirectoryW(L"C:\\Data", nullptr);
            CreateDirectoryW(L"C:\\Links", nullptr);
            scenario(session, handle, found);
            findings = found.Text();
        }
        MsiCloseHandle(handle);
        standin::UnmapAllDrives();
    }
    std::cerr << findings;
    std::exit(findings.empty() ? 0 : 1);
}

class SymbolicLinkLookup : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SymbolicLinkLookup, MissingFunctionMakesNoLinkAndIsLookedForAgain) {
    EXPECT_EXIT(RunAndExit([](const msistd::CSession& session, MSIHANDLE handle, Findings& found) {
                    standin::SetSymbolicLinksAvailable(false);
                    found.Expect(!linkops::CreateLink(L"C:\\Links\\data", L"C:\\Data", session),
                                 "created without the function");
                    found.ExpectLog(handle,
                                    {L"Directory Link",
                                     L"CreateSymbolicLink return code: The specified procedure "
                                     L"could not be found.\r\n"},
                                    "missing function");
                    found.Expect(!IsLink(L"C:\\Links\\data"), "a link was made");

                    // Found now: the next use looks again and makes the link.
                    standin::SetSymbolicLinksAvailable(true);
                    found.Expect(linkops::CreateLink(L"C:\\Links\\data", L"C:\\Data", session),
                                 "not created once the function is there");
                    found.Expect(IsLink(L"C:\\Links\\data"), "no link after the second try");
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SymbolicLinkLookup, FailedLookupLeavesItsOwnErrorInTheLine) {
    struct Case {
        const char* function;
        uint32_t code;
        const wchar_t* text;
    };
    static const Case cases[] = {
        {"GetModuleHandleW", 126, L"The specified module could not be found.\r\n"},
        {"GetProcAddress", ERROR_PROC_NOT_FOUND,
         L"The specified procedure could not be found.\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            RunAndExit([&c](const msistd::CSession& session, MSIHANDLE handle, Findings& found) {
                standin::ClearFaults();
                standin::InjectFault(c.function, 1, c.code);
                found.Expect(!linkops::CreateLink(L"C:\\Links\\data", L"C:\\Data", session),
                             "created although the lookup failed");
                found.ExpectLog(
                    handle,
                    {L"Directory Link", std::wstring(L"CreateSymbolicLink return code: ") + c.text},
                    c.function);
                found.Expect(standin::LastInjectedFunction() == c.function,
                             "the lookup did not run");
            }),
            ::testing::ExitedWithCode(0), "")
            << c.function;
    }
}

}  // namespace
