#include "bench/LinkActionTiming.h"

#include <stdexcept>

#include "platform/posix/DebugOutput.h"
#include "platform/posix/InstallerStandIn.h"

namespace bench {

namespace {

void CheckCount(size_t done, size_t wanted, const std::string& what) {
    if (done != wanted)
        throw std::runtime_error(what + " did " + std::to_string(done) + " of " +
                                 std::to_string(wanted) + " links");
}

}  // namespace

Duration TimeDeferredAction(DeferredAction action, const LinkWorkload& workload,
                            const std::wstring& successLine, std::vector<std::wstring>& log) {
    const MSIHANDLE session = standin::CreateDeferredSession(workload.ListText());
    Stopwatch watch;
    action(session);
    const Duration elapsed = watch.Elapsed();
    log = standin::InstallerLog(session);
    MsiCloseHandle(session);
    standin::ClearDebugOutput();
    size_t done = 0;
    for (const std::wstring& line : log)
        done += line == successLine ? 1 : 0;
    CheckCount(done, workload.links.size(), "the action");
    return elapsed;
}

Duration TimePlainLoop(bool (*each)(const LinkPair&), const LinkWorkload& workload,
                       const char* what) {
    size_t done = 0;
    Stopwatch watch;
    for (const LinkPair& pair : workload.links)
        done += each(pair) ? 1 : 0;
    const Duration elapsed = watch.Elapsed();
    CheckCount(done, workload.links.size(), what);
    return elapsed;
}

}  // namespace bench
