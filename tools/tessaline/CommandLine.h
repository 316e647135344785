// The authoring command's command line: which command, on which package.
#pragma once

#include <string>
#include <vector>

#include "tools/package/PackageSession.h"
#include "tools/package/WindowsVersions.h"

namespace tessaline {

enum class Command { Add, Check, List };

struct Options {
    Command command = Command::Check;
    bool help = false;
    bool version = false;
    std::string package;
    // add
    std::string links;
    std::string dll;     // empty: the one for the package's platform
    std::string output;  // empty: the package itself
    // check, list
    bool json = false;
    // list
    package::PropertyList properties;  // in the order given
    package::Mode mode = package::Mode::Install;
    package::WindowsVersion windows = package::DefaultWindowsVersion();
};

// Reads `arguments` (without the program name). False and `error` set (one
// line, no program name) for bad usage.
bool ParseCommandLine(const std::vector<std::string>& arguments, Options& options,
                      std::string& error);

// The text of --help.
std::string UsageText();

}  // namespace tessaline
