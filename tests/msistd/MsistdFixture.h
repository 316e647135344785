// Fixture for the session library's tests: the stand-ins and the call-check
// state fresh for each test (StandInTest), and the debug output read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/DebugOutput.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/InstallerStandIn.h"
#include "sources/stdInstallLib/CallCheck.h"
#include "tests/support/StandInTest.h"

class MsistdTest : public testsupport::StandInTest {
protected:
    // The debug output since the fixture started, joined into one text.
    static std::wstring DebugText() {
        std::wstring all;
        for (const auto& piece : standin::CapturedDebugOutput())
            all += piece;
        return all;
    }
};

// A session over a fresh immediate session handle, closed at the end.
class ScopedSessionHandle {
public:
    explicit ScopedSessionHandle(MSIHANDLE database = 0)
        : handle(standin::CreateSession(database)) {}
    ~ScopedSessionHandle() { MsiCloseHandle(handle); }
    ScopedSessionHandle(const ScopedSessionHandle&) = delete;
    ScopedSessionHandle& operator=(const ScopedSessionHandle&) = delete;

    MSIHANDLE Get() const { return handle; }
    std::vector<std::wstring> Log() const { return standin::InstallerLog(handle); }

private:
    MSIHANDLE handle;
};
