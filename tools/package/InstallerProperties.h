// The properties the installer sets itself when a session starts: the
// version of Windows, the processor, the user and the privileges, and the
// installation context that ALLUSERS decides.
#pragma once

#include <set>
#include <string>

#include "WindowsVersions.h"
#include "platform/Platform.h"

namespace package {

// The Windows a run is for and who starts the installation.
struct InstallerSettings {
    WindowsVersion windows = DefaultWindowsVersion();
    // An ordinary user runs the installation's actions (tessaline-sim
    // --as-user): not an administrator, not elevated.
    bool asUser = false;
};

enum class InstallContext { PerMachine, PerUser };

// The context ALLUSERS (and MSIINSTALLPERUSER) of `session` choose, as
// documented under ALLUSERS: 1 (or any value but 2) per-machine, empty
// per-user, 2 per-user when MSIINSTALLPERUSER is 1 on Windows 7 or later,
// else per-machine. Sets ALLUSERS to 1 or empty as the installer does.
InstallContext ResolveAllUsers(MSIHANDLE session, const WindowsVersion& windows);

// Sets VersionNT, VersionNT64 (64-bit Windows), WindowsBuild,
// ServicePackLevel, MsiNTProductType, Intel, Msix64 (64-bit Windows),
// VersionMsi, LogonUser, UserSID, AdminUser and Privileged, leaving alone
// the names in `given` (set on the command line, which wins).
void SetInstallerProperties(MSIHANDLE session, const InstallerSettings& settings,
                            InstallContext context, const std::set<std::wstring>& given);

// The name the installer's own properties give the user, and the SID.
extern const wchar_t* const kLogonUser;
extern const wchar_t* const kUserSid;

// Whether the installer sets the property `name` itself on some Windows or
// in some pass (the ones above, the folders, the mode's, and the others the
// property reference lists): a condition may read it though the package
// never sets it.
bool IsInstallerProperty(const std::wstring& name);

}  // namespace package
