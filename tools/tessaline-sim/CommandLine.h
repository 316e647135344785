// The simulator's command line: what to run, on which drives, in which mode.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/package/PackageSession.h"
#include "tools/package/WindowsVersions.h"

namespace tessalinesim {

using package::Mode;

// A drive ("C", upper case) or a share ("\\\\server\\share") mapped to a directory.
struct DriveMapping {
    std::wstring volume;
    std::string directory;  // as given; checked by the caller
};

struct Options {
    std::vector<DriveMapping> drives;
    std::vector<std::pair<std::wstring, std::wstring>> properties;  // in order given
    Mode mode = Mode::Install;
    bool rollback = false;
    bool files = true;    // --no-files: no file action is performed
    bool strict = false;  // --strict: exit 3 when anything failed
    bool debugOutput = false;
    bool asUser = false;            // the actions run as the user, not elevated
    bool symlinkPrivilege = false;  // the user may make symbolic links all the same
    // An ordinary user starts the repair or uninstallation of a per-machine
    // package: the actions run elevated all the same.
    bool startedByUser = false;
    package::WindowsVersion windows = package::DefaultWindowsVersion();
    bool help = false;
    bool version = false;
    std::string package;
};

// Reads `arguments` (without the program name). False and `error` set (one
// line, no program name) for bad usage; a drive's directory is not looked at
// here.
bool ParseCommandLine(const std::vector<std::string>& arguments, Options& options,
                      std::string& error);

// The text of --help.
std::string UsageText();

}  // namespace tessalinesim
