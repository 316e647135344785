#include "tests/support/StandInTest.h"

#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/LocalMemory.h"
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
    // Installer handles a test program keeps for all its tests are not this
    // test's to close.
    handlesAtStart = standin::OpenHandleCount();
}

void StandInTest::TearDown() {
    for (const std::string& fault : standin::UnfiredFaults())
        ADD_FAILURE() << "a planned fault never fired: " << fault;
    EXPECT_EQ(standin::OpenHandleCount(), handlesAtStart) << "an installer handle was left open";
    EXPECT_EQ(standin::OpenFindHandleCount(), 0u) << "a listing was left open";
    EXPECT_EQ(standin::OpenKernelHandleCount(), 0u) << "a file or token handle was left open";
    EXPECT_EQ(standin::OpenLocalMemoryCount(), 0u) << "a local buffer was left allocated";
    ResetTestState();
}

}  // namespace testsupport
