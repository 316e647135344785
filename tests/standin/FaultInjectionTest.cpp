// Planting faults: a name no stand-in function fails by is refused at once,
// and a planted fault that never fired is reported, so that a test cannot
// pass without reaching the failure it meant to cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Platform.h"
#include "platform/posix/FaultInjection.h"
#include "tests/support/StandInTest.h"

namespace {

using FaultInjection = testsupport::StandInTest;

TEST_F(FaultInjection, RefusesANameNoStandInFailsBy) {
    for (const char* name : {"MsiViewFetchW", "msiviewfetch", "LocalAlloc", "CreateFile", ""})
        EXPECT_THROW(standin::InjectFault(name, 1, ERROR_INVALID_HANDLE), std::invalid_argument)
            << name;
    EXPECT_TRUE(standin::UnfiredFaults().empty());
}

// A stand-in names itself on entry (__func__); one left off the list could
// be failed by no test and would escape the sweep, so its first call stops
// the program.
TEST_F(FaultInjection, StandInMissingFromTheListStopsTheProgram) {
    uint32_t code = 0;
    EXPECT_DEATH(standin::ShouldFail("LocalAlloc", ERROR_SUCCESS, code),
                 "LocalAlloc is missing from FaultableFunctions");
    EXPECT_FALSE(standin::ShouldFail("LocalFree", ERROR_SUCCESS, code));
}

TEST_F(FaultInjection, KnownNamesAreSortedForTheLookup) {
    const auto& names = standin::FaultableFunctions();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end());
}

TEST_F(FaultInjection, ReportsFaultsUntilTheyFire) {
    standin::InjectFault("GetFileAttributesW", 2, ERROR_ACCESS_DENIED);
    standin::InjectFaultAtCall(5);
    EXPECT_EQ(standin::UnfiredFaults(),
              (std::vector<std::string>{"GetFileAttributesW call 2", "platform call 5"}));

    GetFileAttributesW(L"C:\\nothing");  // its first call: no fault yet
    EXPECT_EQ(standin::UnfiredFaults().size(), 2u);
    EXPECT_EQ(GetFileAttributesW(L"C:\\nothing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(standin::UnfiredFaults(), (std::vector<std::string>{"platform call 5"}));

    standin::PlannedFaultsMayNotFire();
    EXPECT_TRUE(standin::UnfiredFaults().empty());
    standin::ClearFaults();
    standin::InjectFault("FindClose", 1, ERROR_INVALID_HANDLE);
    EXPECT_EQ(standin::UnfiredFaults().size(), 1u) << "ClearFaults ends the leave";
    standin::ClearFaults();
}

}  // namespace
