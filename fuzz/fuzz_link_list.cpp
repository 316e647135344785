// The link list reader through the deferred frame: any text as
// CustomActionData of CreateLinks, RemoveLinks and ReTargetLinks. No drive is
// mapped, so every path the list names is missing and nothing on disk can be
// touched. Each action must return 0, close every handle it opened, and make
// no link.
#include <cstdlib>

#include "fuzz/FuzzText.h"
#include "module/Actions.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/StandInState.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void RunDeferred(UINT (*action)(MSIHANDLE), const std::wstring& data) {
    const standin::OpenResources openBefore = standin::OpenResourcesNow();
    const MSIHANDLE session = standin::CreateDeferredSession(data);
    Require(session != 0);
    Require(action(session) == ERROR_SUCCESS);
    for (const auto& line : standin::InstallerLog(session))
        Require(line.find(L"Success: link is created") == std::wstring::npos);
    Require(MsiCloseHandle(session) == ERROR_SUCCESS);
    Require(standin::LeftOpenSince(openBefore).empty());
    // The captured debug output would grow without bound over a run.
    standin::ClearDebugOutput();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::UnmapAllDrives();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = fuzztext::Decode(data, size);
    RunDeferred(CreateLinks, text);
    RunDeferred(RemoveLinks, text);
    RunDeferred(ReTargetLinks, text);
    return 0;
}
