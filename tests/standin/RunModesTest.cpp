// What an action asks the installer about its run (MsiGetMode) and the GUID
// a run takes as its key (CoCreateGuid).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/StandInState.h"
#include "tests/support/StandInTest.h"

namespace {

using RunModes = testsupport::StandInTest;

TEST_F(RunModes, ADeferredActionLearnsWhichPartOfTheScriptItRunsIn) {
    const MSIHANDLE session = standin::CreateDeferredSession(L"data");
    const struct {
        standin::ScriptPart part;
        BOOL rollback;
        BOOL commit;
    } cases[] = {{standin::ScriptPart::Script, FALSE, FALSE},
                 {standin::ScriptPart::Rollback, TRUE, FALSE},
                 {standin::ScriptPart::Commit, FALSE, TRUE}};
    for (const auto& c : cases) {
        ASSERT_TRUE(standin::SetScriptPart(session, c.part));
        EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_SCHEDULED), TRUE);
        EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_ROLLBACK), c.rollback);
        EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_COMMIT), c.commit);
        EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_ROLLBACKENABLED), FALSE)
            << "a deferred action may ask only the three";
    }
    standin::InjectFault("MsiGetMode", 1, 0);
    EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_SCHEDULED), FALSE);
    EXPECT_EQ(MsiCloseHandle(session), 0u);
}

TEST_F(RunModes, AnImmediateActionReadsRollbackAndMaintenanceFromItsProperties) {
    const MSIHANDLE database = standin::CreateDatabase({});
    const MSIHANDLE session = standin::CreateSession(database);
    EXPECT_FALSE(standin::SetScriptPart(session, standin::ScriptPart::Rollback));
    const struct {
        const wchar_t* rollbackDisabled;
        const wchar_t* installed;
        BOOL rollbackEnabled;
        BOOL maintenance;
    } cases[] = {{L"", L"", TRUE, FALSE},
                 {L"1", L"", FALSE, FALSE},
                 {L"0", L"1", TRUE, TRUE},
                 {L"yes", L"x", TRUE, TRUE}};
    for (const auto& c : cases) {
        MsiSetPropertyW(session, L"RollbackDisabled", c.rollbackDisabled);
        MsiSetPropertyW(session, L"Installed", c.installed);
        EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_ROLLBACKENABLED), c.rollbackEnabled)
            << "RollbackDisabled=" << c.rollbackDisabled;
        EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_MAINTENANCE), c.maintenance);
        EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_SCHEDULED), FALSE);
        EXPECT_EQ(MsiGetMode(session, MSIRUNMODE_ROLLBACK), FALSE);
    }
    EXPECT_EQ(MsiGetMode(0, MSIRUNMODE_ROLLBACKENABLED), FALSE);
    EXPECT_EQ(MsiCloseHandle(session), 0u);
    EXPECT_EQ(MsiCloseHandle(database), 0u);
}

TEST_F(RunModes, EachGuidIsNewAndOfVersionFour) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        GUID guid = {};
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] >> 6, 2);
        seen.insert(std::string(reinterpret_cast<const char*>(&guid), sizeof guid));
    }
    EXPECT_EQ(seen.size(), 64u);
    standin::NumberGuids(true);
    for (DWORD number : {1u, 2u}) {
        GUID guid = {};
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        EXPECT_EQ(guid.Data1, number);
        EXPECT_EQ(guid.Data3, 0x4000);
    }
    standin::NumberGuids(true);
    GUID again = {};
    ASSERT_EQ(CoCreateGuid(&again), S_OK);
    EXPECT_EQ(again.Data1, 1u) << "the count starts again";
    standin::InjectFault("CoCreateGuid", 1, 0);
    GUID untouched = {1, 2, 3, {4}};
    EXPECT_TRUE(FAILED(CoCreateGuid(&untouched)));
    EXPECT_EQ(untouched.Data1, 1u);
}

}  // namespace
