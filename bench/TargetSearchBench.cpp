// The target search in a directory of N subdirectories against a plain
// listing loop over the same directory that reads every name and attribute,
// after the token and the directory's levels, as an elevated action reads
// them before it lists, and the owner of each directory it may take.
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Interleave.h"
#include "bench/LogReplay.h"
#include "bench/Measurement.h"
#include "bench/PlainLinkCalls.h"
#include "bench/ScratchDrive.h"
#include "bench/Stopwatch.h"
#include "linkops/TargetSearch.h"
#include "platform/Platform.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/InstallerStandIn.h"
#include "sources/stdInstallLib/Session.h"

namespace bench {

namespace {

const wchar_t* const Prefix = L"Tessaline:ReTargetLinks: ";

// The name of subdirectory `i`: a product, a version of two to five parts
// whose last is `i` itself (so names are distinct), and for one name in ten
// a tail that the exclude filter names.
std::string DirectoryName(size_t i) {
    std::string name = i % 2 == 0 ? "App " : "App-";
    name += std::to_string(i % 13);
    for (size_t part = 1, rest = i; part < 1 + i % 4; ++part, rest /= 7)
        name += "." + std::to_string(rest % 23);
    name += "." + std::to_string(i);
    if (i % 10 == 3)
        name += "-beta";
    return name;
}

void MakeSubdirectories(const ScratchDrive& drive, const std::string& directory, size_t count) {
    const std::string posix = drive.Path() + "/" + directory;
    if (mkdir(posix.c_str(), 0777) != 0)
        throw std::runtime_error("cannot make " + posix);
    for (size_t i = 0; i < count; ++i) {
        if (mkdir((posix + "/" + DirectoryName(i)).c_str(), 0777) != 0)
            throw std::runtime_error("cannot make a subdirectory of " + posix);
    }
}

Duration RunLibrary(const std::wstring& directory, std::vector<std::wstring>& log) {
    const MSIHANDLE handle = standin::CreateDeferredSession(L"");
    Duration seconds;
    std::wstring found;
    {
        msistd::CSession session(handle);
        session.LogPrefix(Prefix);
        Stopwatch watch;
        found = linkops::SearchNewTarget(L"C:\\Links\\current", directory + L"\\App 0.0-gone",
                                         L"beta|old", session);
        seconds = watch.Elapsed();
    }
    log = standin::InstallerLog(handle);
    MsiCloseHandle(handle);
    standin::ClearDebugOutput();
    if (found.empty())
        throw std::runtime_error("the search found no target");
    return seconds;
}

bool IsPlainDirectory(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Every name and attribute of the listing; the directories' names kept.
Duration RunPlain(const std::wstring& directory, size_t count) {
    std::vector<std::wstring> names;
    Stopwatch watch;
    PlainListingCheck(directory);
    WIN32_FIND_DATAW entry;
    const std::wstring listed = L"\\\\?\\" + directory;
    const HANDLE listing = FindFirstFileW((listed + L"\\*").c_str(), &entry);
    if (listing != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name != L"." && name != L".." && IsPlainDirectory(entry.dwFileAttributes)) {
                // The elevated search takes only a directory a trusted owner
                // made: it reads the owner of each the filter keeps.
                if (name.find(L"beta") == std::wstring::npos &&
                    name.find(L"old") == std::wstring::npos)
                    PlainOwnerCheck(listed + L"\\" + name);
                names.push_back(name);
            }
        } while (FindNextFileW(listing, &entry));
        (void)GetLastError();
        FindClose(listing);
    }
    const Duration seconds = watch.Elapsed();
    if (names.size() != count)
        throw std::runtime_error("the plain listing found " + std::to_string(names.size()) +
                                 " of " + std::to_string(count) + " directories");
    return seconds;
}

}  // namespace

std::vector<Measurement> RunTargetSearch(const RunPlan& plan) {
    ScratchDrive drive(L'C');
    std::vector<std::wstring> directories;
    for (size_t count : plan.sizes) {
        const std::string name = "apps" + std::to_string(count);
        MakeSubdirectories(drive, name, count);
        directories.push_back(L"C:\\" + std::wstring(name.begin(), name.end()));
    }
    auto library = [&](size_t s, Measurement& result) {
        std::vector<std::wstring> log;
        result.library = Least(result.library, RunLibrary(directories[s], log));
        result.logLines = log.size();
        result.log = Least(result.log, ReplayLogTime(log, Prefix));
    };
    auto plain = [&](size_t s, Measurement& result) {
        result.plain = Least(result.plain, RunPlain(directories[s], plan.sizes[s]));
    };
    return RunInterleaved("TargetSearch", plan, library, plain);
}

}  // namespace bench
