// CreateLinks over N entries against the plain loop of the same calls.
#include <fstream>

#include "bench/Interleave.h"
#include "bench/LinkActionTiming.h"
#include "bench/LogReplay.h"
#include "bench/PlainLinkCalls.h"
#include "bench/ScratchDrive.h"
#include "module/Actions.h"

namespace bench {

namespace {

const wchar_t* const Prefix = L"Tessaline:CreateLinks: ";
const wchar_t* const FileTarget = L"C:\\targets\\file.txt";
const wchar_t* const DirectoryTarget = L"C:\\targets\\dir";

}  // namespace

std::vector<Measurement> RunCreateLinks(const RunPlan& plan) {
    ScratchDrive drive(L'C');
    CreateDirectoryW(L"C:\\targets", nullptr);
    CreateDirectoryW(DirectoryTarget, nullptr);
    std::ofstream(drive.Path() + "/targets/file.txt") << "x";

    auto library = [&](size_t s, Measurement& result) {
        const LinkWorkload workload =
            MakeLinkWorkload(L"C:\\runL", plan.sizes[s], FileTarget, DirectoryTarget);
        CreateDirectoryW(workload.root.c_str(), nullptr);
        std::vector<std::wstring> log;
        result.library =
            Least(result.library,
                  TimeDeferredAction(CreateLinks, workload,
                                     Prefix + std::wstring(L"Success: link is created"), log));
        result.logLines = log.size();
        result.log = Least(result.log, ReplayLogTime(log, Prefix));
        drive.RemoveTree(workload.root);
    };
    auto plain = [&](size_t s, Measurement& result) {
        const LinkWorkload workload =
            MakeLinkWorkload(L"C:\\runP", plan.sizes[s], FileTarget, DirectoryTarget);
        CreateDirectoryW(workload.root.c_str(), nullptr);
        result.plain =
            Least(result.plain, TimePlainLoop(PlainCreateLink, workload, "the plain loop"));
        drive.RemoveTree(workload.root);
    };
    return RunInterleaved("CreateLinks", plan, library, plain);
}

}  // namespace bench
