// The one reset of the stand-ins: whatever a test planted or switched is
// gone, and the process environment is as the program found it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/StandInState.h"
#include "tests/support/TempDirectory.h"

namespace {

TEST(ResetStandIns, PutsBackWhatATestChanged) {
    standin::ResetStandIns();  // the environment at start is taken here
    const char* const homeAtStart = std::getenv("HOME");
    const std::string home = homeAtStart ? homeAtStart : "";
    testsupport::TempDirectory drive;

    standin::MapDrive(L'C', drive.Path());
    standin::SetSymbolicLinkPrivilege(false);
    standin::SetSymbolicLinksAvailable(false);
    standin::InjectFault("GetFileAttributesW", 1, ERROR_ACCESS_DENIED);
    OutputDebugStringW(L"piece");
    SetLastError(ERROR_ACCESS_DENIED);
    setenv("TESSALINE_RESET_PROBE", "set", 1);
    unsetenv("HOME");

    standin::ResetStandIns();

    EXPECT_EQ(standin::ToPosixPath(L"C:\\a"), "") << "drive map";
    EXPECT_TRUE(standin::UnfiredFaults().empty());
    EXPECT_TRUE(standin::CapturedDebugOutput().empty());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(std::getenv("TESSALINE_RESET_PROBE"), nullptr);
    if (!home.empty()) {
        ASSERT_NE(std::getenv("HOME"), nullptr);
        EXPECT_EQ(std::getenv("HOME"), home);
    }
    // Symbolic links available and allowed again: one can be made.
    standin::MapDrive(L'C', drive.Path());
    ASSERT_TRUE(CreateDirectoryW(L"C:\\target", nullptr));
    EXPECT_TRUE(CreateSymbolicLinkW(L"C:\\link", L"C:\\target", SYMBOLIC_LINK_FLAG_DIRECTORY));
    standin::ResetStandIns();
}

}  // namespace
