/*
 * Turns a Windows name from the command line into the values the installer would report there. One
 * table holds the releases, and both the lookup and the list of names read it, so a new row is
 * accepted and shown in messages at once. A 32-bit edition has no row of its own: the suffix -x86
 * selects it where the row allows it.
 */
#include "WindowsVersions.h"

namespace package {
namespace {

// The version is kept twice, as text for the property and as numbers for version tests, and the
// two must agree: 603 goes with 6 and 3.
struct Release {
    const char* name;
    const wchar_t* versionNT;
    const wchar_t* build;
    const wchar_t* servicePack;
    const wchar_t* productType;
    bool hasX86;  // a 32-bit edition exists
    unsigned major, minor, servicePackMajor;
};

// "Operating System Property Values" (Windows Installer): VersionNT is
// major * 100 + minor, WindowsBuild the build. The installer's process
// declares itself for Windows 8.1 at most, so on Windows 10, 11 and the
// servers of their time it is told 6.3, build 9600, and reports VersionNT
// 603 and WindowsBuild 9600 there too. The latest service pack of each.
const Release kReleases[] = {
    {"11", L"603", L"9600", L"", L"1", false, 6, 3, 0},
    {"10", L"603", L"9600", L"", L"1", true, 6, 3, 0},
    {"8.1", L"603", L"9600", L"", L"1", true, 6, 3, 0},
    {"8", L"602", L"9200", L"", L"1", true, 6, 2, 0},
    {"7", L"601", L"7601", L"1", L"1", true, 6, 1, 1},
    {"vista", L"600", L"6002", L"2", L"1", true, 6, 0, 2},
    {"server2022", L"603", L"9600", L"", L"3", false, 6, 3, 0},
    {"server2019", L"603", L"9600", L"", L"3", false, 6, 3, 0},
    {"server2016", L"603", L"9600", L"", L"3", false, 6, 3, 0},
    {"server2012r2", L"603", L"9600", L"", L"3", false, 6, 3, 0},
    {"server2012", L"602", L"9200", L"", L"3", false, 6, 2, 0},
    {"server2008r2", L"601", L"7601", L"1", L"3", false, 6, 1, 1},
    {"server2008", L"600", L"6002", L"2", L"3", true, 6, 0, 2},
};

const char* const kX86Suffix = "-x86";

}  // namespace

// 10-x86 splits into 10 and the suffix and matches. 11-x86 finds its row, but hasX86 is false
// there, so the search runs to the end and fails. `version` is written on success only.
bool FindWindowsVersion(const std::string& name, WindowsVersion& version) {
    const size_t suffix = std::char_traits<char>::length(kX86Suffix);
    // The name must be longer than the suffix, so -x86 alone is looked up as a plain name and
    // found nowhere.
    const bool x86 =
        name.size() > suffix && name.compare(name.size() - suffix, suffix, kX86Suffix) == 0;
    const std::string release = x86 ? name.substr(0, name.size() - suffix) : name;
    for (const Release& each : kReleases) {
        if (release != each.name || (x86 && !each.hasX86))
            continue;
        version.name = name;
        version.versionNT = each.versionNT;
        version.build = each.build;
        version.servicePack = each.servicePack;
        version.productType = each.productType;
        version.x64 = !x86;
        version.major = each.major;
        version.minor = each.minor;
        version.servicePackMajor = each.servicePackMajor;
        return true;
    }
    return false;
}

const WindowsVersion& DefaultWindowsVersion() {
    static const WindowsVersion version = [] {
        WindowsVersion found;
        // The result is not checked: a row named 11 has to stay in the table, or the default would
        // hold the struct's initial values.
        FindWindowsVersion("11", found);
        return found;
    }();
    return version;
}

// Keeps table order, with a 32-bit name right after its 64-bit one: 11, 10, 10-x86, 8.1, 8.1-x86
// and so on.
std::vector<std::string> WindowsVersionNames() {
    std::vector<std::string> names;
    for (const Release& each : kReleases) {
        names.push_back(each.name);
        if (each.hasX86)
            names.push_back(std::string(each.name) + kX86Suffix);
    }
    return names;
}

bool ParseWindowsVersion(const std::string& name, WindowsVersion& version, std::string& error) {
    if (FindWindowsVersion(name, version))
        return true;
    error = "unknown Windows '" + name + "': one of " + WindowsVersionList();
    return false;
}

std::string WindowsVersionList() {
    std::string list;
    for (const std::string& name : WindowsVersionNames())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

}  // namespace package
