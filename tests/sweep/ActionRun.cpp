#include "tests/sweep/ActionRun.h"

#include <unistd.h>

#include <algorithm>

#include "platform/posix/DebugOutput.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/StandInState.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/CallCheck.h"
#include "tests/support/DriveSnapshot.h"
#include "tests/support/StandInTest.h"
#include "tests/support/SessionReading.h"
#include "tests/support/TempDirectory.h"

#if defined(__SANITIZE_ADDRESS__)
#define SWEEP_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SWEEP_LEAK_CHECKS 1
#endif
#endif
#ifdef SWEEP_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace sweep {
namespace {

// Link targets on the drive are written from its root ("C:/a/b"), so that
// trees of runs on different temporary directories compare.
Tree Snapshot(const std::string& root) {
    Tree tree;
    for (const auto& [path, entry] : testsupport::SnapshotDrive(root)) {
        std::wstring windows = L"C:\\" + standin::FromUtf8(path);
        std::replace(windows.begin(), windows.end(), L'/', L'\\');
        if (standin::IsLinkKind(entry.kind))
            tree[windows] = "link:" + (entry.targetOnDrive ? "C:/" + entry.target : entry.target);
        else
            tree[windows] = entry.kind == standin::EntryKind::Directory ? "dir" : "file";
    }
    return tree;
}

bool LeakCheck() {
#ifdef SWEEP_LEAK_CHECKS
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

}  // namespace

bool LeakChecksAvailable() {
#ifdef SWEEP_LEAK_CHECKS
    return true;
#else
    return false;
#endif
}

std::string Narrow(const std::wstring& text) {
    return standin::ToUtf8(text);
}

std::string DrivePathOf(const std::wstring& windowsPath) {
    std::wstring rest = windowsPath.size() >= 2 ? windowsPath.substr(2) : std::wstring();
    for (auto& c : rest) {
        if (c == L'\\')
            c = L'/';
    }
    while (!rest.empty() && rest.back() == L'/')
        rest.pop_back();
    return "C:" + standin::ToUtf8(rest);
}

RunOutcome RunOnce(const Scenario& scenario, Action action, const Fault& fault) {
    RunOutcome outcome;
    testsupport::ResetTestState();
    // Every run of a scenario gets the same run key.
    standin::NumberGuids(true);
    const standin::OpenResources openBefore = standin::OpenResourcesNow();
    {
        testsupport::TempDirectory drive;
        standin::MapDrive(L'C', drive.Path());
        const Session session = scenario();
        outcome.prepared = Snapshot(drive.Path());
        if (session.earlierSteps)
            session.earlierSteps();
        outcome.before = Snapshot(drive.Path());

        standin::ClearFaults();
        if (fault.kind == Fault::FailAtCall)
            standin::InjectFaultAtCall(fault.call);
        else if (fault.kind == Fault::FailNamed)
            standin::InjectFault(fault.function, fault.nth, ERROR_INVALID_HANDLE);
        else if (fault.kind == Fault::ThrowBadAlloc)
            standin::InjectFault(fault.function, fault.nth, 0, standin::FaultKind::ThrowBadAlloc);
        outcome.result = action(session.session);
        outcome.calls = standin::PlatformCallCount();
        outcome.injected = standin::LastInjectedFunction();
        standin::ClearFaults();
        if (session.laterSteps)
            session.laterSteps();

        outcome.log = standin::InstallerLog(session.session);
        for (const wchar_t* name : testsupport::ListProperties()) {
            const std::wstring value = testsupport::PropertyText(session.session, name);
            if (!value.empty())
                outcome.properties[name] = value;
        }
        outcome.after = Snapshot(drive.Path());
        MsiCloseHandle(session.session);
        MsiCloseHandle(session.database);
        standin::UnmapAllDrives();
    }
    outcome.leftOpen = standin::LeftOpenSince(openBefore);
    standin::ClearDebugOutput();
    outcome.leaked = LeakCheck();
    return outcome;
}

}  // namespace sweep
