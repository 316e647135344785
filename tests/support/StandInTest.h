// The base fixture of every test that drives the stand-ins: each test starts
// from the same state, whatever the test before it left, and ends with a
// check that it left no handle, listing or local buffer open.
#pragma once

#include <gtest/gtest.h>

#include "platform/posix/StandInState.h"

namespace testsupport {

// Every stand-in's state back to the start (StandInState.h), and the session
// library's own: no current session, LastCallResult 0.
void ResetTestState();

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    standin::OpenResources openAtStart;
};

}  // namespace testsupport
