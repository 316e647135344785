#include "StandInState.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "DebugOutput.h"
#include "FaultInjection.h"
#include "FileSystemStandIn.h"
#include "InstallerStandIn.h"
#include "Kernel32Errors.h"
#include "LocalMemory.h"

extern char** environ;

namespace standin {
namespace {

// The process environment as "NAME=value" texts, taken at the first reset
// (before any test changed it) and put back by every later one.
const std::vector<std::string>& EnvironmentAtStart() {
    // Initialised once, on the first call. The entries are copied into strings, so they stay valid
    // after the environment is cleared.
    static const std::vector<std::string> variables = [] {
        std::vector<std::string> all;
        for (char** entry = environ; entry && *entry; ++entry)
            all.emplace_back(*entry);
        return all;
    }();
    return variables;
}

void RestoreEnvironment() {
    // Must come before clearenv: on the first call this takes the snapshot, which would otherwise
    // be empty.
    const std::vector<std::string>& variables = EnvironmentAtStart();
    clearenv();
    for (const std::string& variable : variables) {
        // Searching from 1 skips an entry with an empty name, such as "=x", along with one that
        // has no "=".
        const std::string::size_type equals = variable.find('=', 1);
        if (equals != std::string::npos)
            setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
    }
}

}  // namespace

void ResetStandIns() {
    ClearFaults();
    ClearDebugOutput();
    KeepDebugOutput(true);
    EchoDebugOutput(false);
    ResetFileSystemStandIn();
    NumberGuids(false);
    SetThreadLastError(ERROR_SUCCESS);
    RestoreEnvironment();
}

OpenResources OpenResourcesNow() {
    OpenResources now;
    now.installerHandles = OpenHandleCount();
    now.findHandles = OpenFindHandleCount();
    now.kernelHandles = OpenKernelHandleCount();
    now.localBlocks = OpenLocalMemoryCount();
    return now;
}

std::vector<std::string> LeftOpenSince(const OpenResources& before) {
    const OpenResources now = OpenResourcesNow();
    const struct {
        size_t before, now;
        const char* what;
    } kinds[] = {
        {before.installerHandles, now.installerHandles, " installer handle(s) left open"},
        {before.findHandles, now.findHandles, " listing(s) left open"},
        {before.kernelHandles, now.kernelHandles, " file or token handle(s) left open"},
        {before.localBlocks, now.localBlocks, " LocalFree block(s) not released"},
    };
    std::vector<std::string> left;
    for (const auto& kind : kinds) {
        // Compared before subtracting, because the counts are unsigned: going from 3 to 1 would
        // wrap to a huge number, and here it adds no line.
        if (kind.now > kind.before)
            left.push_back(std::to_string(kind.now - kind.before) + kind.what);
    }
    return left;
}

}  // namespace standin
