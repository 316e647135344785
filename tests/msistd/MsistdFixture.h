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
#include "tests/support/SessionReading.h"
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

using testsupport::SessionHandle;
