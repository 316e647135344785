// What one installer log line costs through CSession::Log on the stand-in, as
// the log grows (N short lines into one session) and as a line grows (one
// line of N characters): whether either cost per unit rises with N.
#include <string>

#include "bench/Interleave.h"
#include "bench/Stopwatch.h"
#include "platform/Platform.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/InstallerStandIn.h"
#include "sources/stdInstallLib/Session.h"

namespace bench {

namespace {

const wchar_t* const Prefix = L"Tessaline:CreateLinks: ";

// `count` lines like the entry lines of CreateLinks into a fresh session.
Duration TimeShortLines(size_t count) {
    const MSIHANDLE handle = standin::CreateDeferredSession(L"");
    Duration elapsed;
    {
        msistd::CSession session(handle);
        session.LogPrefix(Prefix);
        const std::wstring text =
            L"Processing: symlink = C:\\runL\\12345\\link, target = C:\\targets\\dir";
        Stopwatch watch;
        for (size_t i = 0; i < count; ++i)
            session.Log(text);
        elapsed = watch.Elapsed();
    }
    MsiCloseHandle(handle);
    standin::ClearDebugOutput();
    return elapsed;
}

// One line of `length` characters made of link list entries, as the data line
// of a deferred action or ScanTable's list line.
Duration TimeLongLine(size_t length) {
    const std::wstring entry =
        L"<entry symlink=\"C:\\Links\\group 12\\Product 123\" target=\"C:\\Program Files\\Vendor\\App 3.0\\bin\" "
        L"re_target=\"1\" exclude=\"beta|old\"/>";
    std::wstring text;
    text.reserve(length + entry.size());
    while (text.size() < length)
        text += entry;
    text.resize(length);
    const MSIHANDLE handle = standin::CreateDeferredSession(L"");
    Duration elapsed;
    {
        msistd::CSession session(handle);
        session.LogPrefix(Prefix);
        Stopwatch watch;
        session.Log(text);
        elapsed = watch.Elapsed();
    }
    MsiCloseHandle(handle);
    standin::ClearDebugOutput();
    return elapsed;
}

}  // namespace

std::vector<Measurement> RunLogLines(const RunPlan& plan) {
    auto lines = [&](size_t s, Measurement& result) {
        result.library = Least(result.library, TimeShortLines(plan.sizes[s]));
        result.logLines = plan.sizes[s];
    };
    auto nothing = [](size_t, Measurement&) {};
    return RunInterleaved("LogLines", plan, lines, nothing);
}

std::vector<Measurement> RunLogLongLine(const RunPlan& plan) {
    auto line = [&](size_t s, Measurement& result) {
        result.library = Least(result.library, TimeLongLine(plan.sizes[s]));
        result.logLines = 1;
    };
    auto nothing = [](size_t, Measurement&) {};
    return RunInterleaved("LogLongLine", plan, line, nothing);
}

}  // namespace bench
