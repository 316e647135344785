// RemoveLinks over N entries against the plain loop of the same calls. The
// links are made before each run (untimed); the directory they point to is
// then removed, so that every link, file or directory, is to go.
#include <fstream>
#include <stdexcept>

#include "bench/Interleave.h"
#include "bench/LinkActionTiming.h"
#include "bench/LogReplay.h"
#include "bench/PlainLinkCalls.h"
#include "bench/ScratchDrive.h"
#include "module/Actions.h"

namespace bench {

namespace {

const wchar_t* const Prefix = L"Tessaline:RemoveLinks: ";
const wchar_t* const FileTarget = L"C:\\targets\\file.txt";
const wchar_t* const DirectoryTarget = L"C:\\targets\\dir";

// The links of `root`, made, their directory target removed.
LinkWorkload PreparedLinks(const wchar_t* root, size_t count) {
    LinkWorkload workload = MakeLinkWorkload(root, count, FileTarget, DirectoryTarget);
    CreateDirectoryW(DirectoryTarget, nullptr);
    CreateDirectoryW(workload.root.c_str(), nullptr);
    for (const LinkPair& pair : workload.links) {
        if (!PlainCreateLink(pair))
            throw std::runtime_error("cannot make the links to remove");
    }
    RemoveDirectoryW(DirectoryTarget);
    return workload;
}

}  // namespace

std::vector<Measurement> RunRemoveLinks(const RunPlan& plan) {
    ScratchDrive drive(L'C');
    CreateDirectoryW(L"C:\\targets", nullptr);
    std::ofstream(drive.Path() + "/targets/file.txt") << "x";

    auto library = [&](size_t s, Measurement& result) {
        const LinkWorkload workload = PreparedLinks(L"C:\\runL", plan.sizes[s]);
        std::vector<std::wstring> log;
        result.library =
            Least(result.library,
                  TimeDeferredAction(RemoveLinks, workload,
                                     Prefix + std::wstring(L"Success: link is removed"), log));
        result.logLines = log.size();
        result.log = Least(result.log, ReplayLogTime(log, Prefix));
        drive.RemoveTree(workload.root);
    };
    auto plain = [&](size_t s, Measurement& result) {
        const LinkWorkload workload = PreparedLinks(L"C:\\runP", plan.sizes[s]);
        result.plain =
            Least(result.plain, TimePlainLoop(PlainRemoveLink, workload, "the plain loop"));
        drive.RemoveTree(workload.root);
    };
    return RunInterleaved("RemoveLinks", plan, library, plain);
}

}  // namespace bench
