#include "tests/support/StandInTest.h"

#include "platform/posix/FaultInjection.h"
#include "platform/posix/StandInState.h"
#include "sources/stdInstallLib/CallCheck.h"

namespace testsupport {

void ResetTestState() {
    standin::ResetStandIns();
    msistd::CurrentSessionHandle = 0;
    msistd::ResetLastCallResult();
}

void StandInTest::SetUp() {
    ResetTestState();
    // Handles a test program keeps for all its tests (an installer database
    // opened once) are not this test's to close.
    openAtStart = standin::OpenResourcesNow();
}

void StandInTest::TearDown() {
    for (const std::string& fault : standin::UnfiredFaults())
        ADD_FAILURE() << "a planned fault never fired: " << fault;
    for (const std::string& left : standin::LeftOpenSince(openAtStart))
        ADD_FAILURE() << left;
    ResetTestState();
}

}  // namespace testsupport
