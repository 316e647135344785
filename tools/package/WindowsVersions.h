// The versions of Windows the tools can run a package for (--windows), with
// what the installer reports for each.
#pragma once

#include <string>
#include <vector>

namespace package {

struct WindowsVersion {
    std::string name;          // as --windows takes it: "11", "10-x86", "server2019"...
    std::wstring versionNT;    // VersionNT: 603 on Windows 8.1 and everything later
    std::wstring build;        // WindowsBuild: 9600 on Windows 8.1 and later
    std::wstring servicePack;  // ServicePackLevel; empty: none installed
    std::wstring productType;  // MsiNTProductType: 1 workstation, 3 server
    bool x64 = true;
    // What the version test of the installer's processes answers
    // (VerifyVersionInfoW): 6.3 from Windows 8.1 on, as for VersionNT.
    unsigned major = 6;
    unsigned minor = 3;
    unsigned servicePackMajor = 0;
};

// The version named `name`, or false. Without a suffix a name is the 64-bit
// edition; "-x86" names the 32-bit one where there is one.
bool FindWindowsVersion(const std::string& name, WindowsVersion& version);
// Windows 11 (64-bit): the default.
const WindowsVersion& DefaultWindowsVersion();
// Every name FindWindowsVersion takes, for --help.
std::vector<std::string> WindowsVersionNames();
// FindWindowsVersion for a command line's --windows: false and `error` set
// (one line that lists the names) for an unknown name.
bool ParseWindowsVersion(const std::string& name, WindowsVersion& version, std::string& error);
// The names, separated by ", ", for messages and --help.
std::string WindowsVersionList();

}  // namespace package
