#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/DebugOutput.h"
#include "tests/support/StandInTest.h"

namespace {

using DebugOutput = testsupport::StandInTest;

TEST_F(DebugOutput, KeepsEveryPieceInOrder) {
    OutputDebugStringW(L"Tessaline:CreateLinks: first piece ");
    OutputDebugStringW(L"second \u00e9\r\n");
    // An empty piece is still an entry, but a null pointer adds none: four calls leave three
    // entries.
    OutputDebugStringW(L"");
    OutputDebugStringW(nullptr);
    EXPECT_EQ(standin::CapturedDebugOutput(),
              (std::vector<std::wstring>{L"Tessaline:CreateLinks: first piece ",
                                         L"second \u00e9\r\n", L""}));
    standin::ClearDebugOutput();
    EXPECT_TRUE(standin::CapturedDebugOutput().empty());
}

TEST_F(DebugOutput, EchoesToStandardErrorWhenAsked) {
    testing::internal::CaptureStderr();
    OutputDebugStringW(L"quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    standin::EchoDebugOutput(true);
    testing::internal::CaptureStderr();
    OutputDebugStringW(L"loud \u00e9");
    OutputDebugStringW(L"ends its line\n");
    // The é comes out as two UTF-8 bytes. A newline is added only to the piece that lacks one.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud \xC3\xA9\nends its line\n");
    standin::EchoDebugOutput(false);

    // The switch is off again, so the variable alone must turn the echo on, even though earlier
    // calls ran without it.
    setenv("TESSALINE_DEBUG_ECHO", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugStringW(L"from the environment");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "from the environment\n");
    EXPECT_EQ(standin::CapturedDebugOutput().size(), 4u);
}

TEST_F(DebugOutput, KeepsNothingWhenToldAndStillEchoes) {
    standin::KeepDebugOutput(false);
    standin::EchoDebugOutput(true);
    testing::internal::CaptureStderr();
    OutputDebugStringW(L"echoed, not kept");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "echoed, not kept\n");
    EXPECT_TRUE(standin::CapturedDebugOutput().empty());

    standin::KeepDebugOutput(true);
    // What was written while keeping was off does not come back.
    OutputDebugStringW(L"kept");
    EXPECT_EQ(standin::CapturedDebugOutput(), std::vector<std::wstring>{L"kept"});
}

}  // namespace
