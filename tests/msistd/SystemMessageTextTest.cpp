// The system's text for an error code, as the log lines quote it.
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace {

TEST(SystemMessage, GivesTheSystemsTextWithItsLineEndOrNothing) {
    EXPECT_EQ(msistd::SystemMessageText(0), L"The operation completed successfully.\r\n");
    EXPECT_EQ(msistd::SystemMessageText(ERROR_ACCESS_DENIED), L"Access is denied.\r\n");
    EXPECT_EQ(msistd::SystemMessageText(0xDEADu), L"");
}

}  // namespace
