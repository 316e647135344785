/*
 * Settles who an installation is for and gives the session the properties an installer would have
 * set at its start. ResolveAllUsers reduces ALLUSERS to one of two contexts and writes the settled
 * value back; SetInstallerProperties takes that context as an argument, since Privileged depends
 * on it, so the context has to be known first. Both work on the session the caller passes and keep
 * no state between calls. IsInstallerProperty touches no session: it answers from a fixed list of
 * names and the standard folders, a wider set than the one written here.
 */
#include "InstallerProperties.h"

#include <cwchar>

#include "SessionProperties.h"
#include "StandardFolders.h"

namespace package {

// The header declares this name and the SID extern, and that gives them external linkage. A const
// at namespace scope is otherwise private to its source file, so without the include other files
// could not link to them.
const wchar_t* const kLogonUser = L"User";
// The ordinary user of the file-system stand-in (FileSystemStandIn.h).
const wchar_t* const kUserSid = L"S-1-5-21-1004336348-1177238915-682003330-1001";

namespace {

// The processor level the installer reports in Intel and Msix64 (the
// wProcessorLevel of SYSTEM_INFO): 6 for the processors of these Windows.
const wchar_t* const kProcessorLevel = L"6";
// Windows Installer 5.0, the installer of Windows 7 and later.
const wchar_t* const kVersionMsi = L"5.00";

// `versionNT` is text holding the major version times 100 plus the minor one, so Windows 7 (6.1)
// is "601": "600" fails and "603" passes. Text that does not begin with a number, the empty one
// included, reads as 0 and counts as earlier.
bool IsWindows7OrLater(const WindowsVersion& windows) {
    return std::wcstol(windows.versionNT.c_str(), nullptr, 10) >= 601;
}

}  // namespace

// A second call on the same session gives the same answer: "2" has been replaced by then, "1"
// leads back to per-machine and empty to per-user. MSIINSTALLPERUSER therefore has a say only
// while ALLUSERS is still "2".
InstallContext ResolveAllUsers(MSIHANDLE session, const WindowsVersion& windows) {
    const std::wstring allUsers = GetProperty(session, L"ALLUSERS");
    // Only emptiness is tested here, so "1", "0" or other text means per-machine. "2" starts out
    // that way too, until the next test decides it anew.
    InstallContext context =
        allUsers.empty() ? InstallContext::PerUser : InstallContext::PerMachine;
    // Both conditions must hold for per-user. MSIINSTALLPERUSER "1" with version "600" gives
    // per-machine, and so does version "601" when MSIINSTALLPERUSER is empty or anything other
    // than exactly "1".
    if (allUsers == L"2")
        context = GetProperty(session, L"MSIINSTALLPERUSER") == L"1" && IsWindows7OrLater(windows)
                      ? InstallContext::PerUser
                      : InstallContext::PerMachine;
    // Whatever reads ALLUSERS from the session afterwards, such as a condition, meets the context
    // that was decided and not the "2" that was asked for.
    SetProperty(session, L"ALLUSERS", context == InstallContext::PerMachine ? L"1" : L"");
    return context;
}

// The context is used as passed; ALLUSERS is not read again here. A name in `given` protects a
// property only when it is spelled exactly as in the table below, because the set compares with
// regard to case.
void SetInstallerProperties(MSIHANDLE session, const InstallerSettings& settings,
                            InstallContext context, const std::set<std::wstring>& given) {
    const WindowsVersion& windows = settings.windows;
    // AdminUser follows from this alone, while Privileged also needs the per-machine context. An
    // administrator installing per-user gets AdminUser "1" and no Privileged; an ordinary user
    // gets neither, whatever the context.
    const bool administrator = !settings.asUser;
    // The table is built on each call because its values depend on the arguments. Each value
    // becomes a std::wstring, so a row that does not apply must give an empty string and not a
    // null pointer. A name added here also belongs in kNames below, where these names are
    // repeated; otherwise IsInstallerProperty would not recognise it.
    const struct {
        const wchar_t* name;
        std::wstring value;  // empty: not set
    } properties[] = {
        {L"VersionNT", windows.versionNT},
        {L"VersionNT64", windows.x64 ? windows.versionNT : L""},
        {L"WindowsBuild", windows.build},
        {L"ServicePackLevel", windows.servicePack},
        {L"MsiNTProductType", windows.productType},
        {L"Intel", kProcessorLevel},
        {L"Msix64", windows.x64 ? kProcessorLevel : L""},
        {L"VersionMsi", kVersionMsi},
        {L"LogonUser", kLogonUser},
        {L"UserSID", kUserSid},
        {L"AdminUser", administrator ? L"1" : L""},
        {L"Privileged", administrator && context == InstallContext::PerMachine ? L"1" : L""},
    };
    // An empty value is skipped, not written: with `x64` false, VersionNT64 and Msix64 are left as
    // the session has them. The order of the rows is free, since no value is read back from the
    // session.
    for (const auto& property : properties)
        if (!given.count(property.name) && !property.value.empty())
            SetProperty(session, property.name, property.value);
}

// The comparison is exact and regards case, as property names do in Windows Installer; that is why
// SourceDir and SOURCEDIR are separate entries. The answer does not depend on the Windows version
// or on what a session holds at the moment.
bool IsInstallerProperty(const std::wstring& name) {
    // "Property Reference": what the installer sets or reads on its own,
    // besides the folders.
    static const wchar_t* const kNames[] = {L"VersionNT",
                                            L"VersionNT64",
                                            L"WindowsBuild",
                                            L"ServicePackLevel",
                                            L"ServicePackLevelMinor",
                                            L"MsiNTProductType",
                                            L"MsiNTSuiteBackOffice",
                                            L"MsiNTSuiteDataCenter",
                                            L"MsiNTSuiteEnterprise",
                                            L"MsiNTSuiteSmallBusiness",
                                            L"MsiNTSuiteSmallBusinessRestricted",
                                            L"MsiNTSuitePersonal",
                                            L"MsiNTSuiteWebServer",
                                            L"MsiNetAssemblySupport",
                                            L"MsiWin32AssemblySupport",
                                            L"Intel",
                                            L"Intel64",
                                            L"Msix64",
                                            L"Alpha",
                                            L"Version9X",
                                            L"VersionMsi",
                                            L"VersionDatabase",
                                            L"Time",
                                            L"Date",
                                            L"ComputerName",
                                            L"LogonUser",
                                            L"UserSID",
                                            L"UserLanguageID",
                                            L"SystemLanguageID",
                                            L"AdminUser",
                                            L"Privileged",
                                            L"RemoteAdminTS",
                                            L"TerminalServer",
                                            L"ColorBits",
                                            L"TextHeight",
                                            L"ScreenX",
                                            L"ScreenY",
                                            L"BorderSide",
                                            L"BorderTop",
                                            L"CaptionHeight",
                                            L"PhysicalMemory",
                                            L"VirtualMemory",
                                            L"ShellAdvtSupport",
                                            L"OLEAdvtSupport",
                                            L"RedirectedDllSupport",
                                            L"MsiAMD64",
                                            L"Installed",
                                            L"REMOVE",
                                            L"REINSTALL",
                                            L"REINSTALLMODE",
                                            L"ADDLOCAL",
                                            L"ADDSOURCE",
                                            L"ADDDEFAULT",
                                            L"ADVERTISE",
                                            L"UILevel",
                                            L"ProductState",
                                            L"ProductCode",
                                            L"ProductName",
                                            L"ProductVersion",
                                            L"ProductLanguage",
                                            L"Manufacturer",
                                            L"UpgradeCode",
                                            L"UPGRADINGPRODUCTCODE",
                                            L"ALLUSERS",
                                            L"MSIINSTALLPERUSER",
                                            L"PATCH",
                                            L"MsiPatchRemovalList",
                                            L"Preselected",
                                            L"Resume",
                                            L"RollbackDisabled",
                                            L"SourceDir",
                                            L"SOURCEDIR",
                                            L"OriginalDatabase",
                                            L"DATABASE",
                                            L"CURRENTDIRECTORY",
                                            L"TARGETDIR",
                                            L"ROOTDRIVE",
                                            L"USERNAME",
                                            L"COMPANYNAME",
                                            L"PackageCode",
                                            L"ProductID",
                                            L"PIDKEY",
                                            L"MsiLogFileLocation",
                                            L"MsiSystemRebootPending",
                                            L"ReplacedInUseFiles",
                                            L"RestrictedUserControl",
                                            L"CostingComplete",
                                            L"OutOfDiskSpace",
                                            L"OutOfNoRbDiskSpace",
                                            L"PrimaryVolumePath",
                                            L"PrimaryVolumeSpaceAvailable",
                                            L"PrimaryVolumeSpaceRequired",
                                            L"PrimaryVolumeSpaceRemaining",
                                            L"MsiRunningElevated",
                                            L"MsiUIHideCancel",
                                            L"MsiUISourceResOnly",
                                            L"MsiUIProgressOnly",
                                            L"EXECUTEACTION",
                                            L"EXECUTEMODE",
                                            L"ACTION",
                                            L"LIMITUI",
                                            L"LOGACTION",
                                            L"REBOOT",
                                            L"REBOOTPROMPT",
                                            L"SECONDSEQUENCE",
                                            L"SHORTFILENAMES",
                                            L"TRANSFORMS",
                                            L"TRANSFORMSATSOURCE",
                                            L"TRANSFORMSSECURE",
                                            L"MEDIAPACKAGEPATH",
                                            L"DISABLEROLLBACK",
                                            L"INSTALLLEVEL",
                                            L"MsiHiddenProperties",
                                            L"SecureCustomProperties",
                                            L"MsiInstanceCount",
                                            L"CustomActionData"};
    // The operands are a std::wstring and a pointer, so this compares the text, not addresses. The
    // first match ends the search, and the order of the list has no effect on the answer.
    for (const wchar_t* known : kNames)
        if (name == known)
            return true;
    // Folder properties come from the shared table, so a folder added there is recognised here
    // without a change to kNames.
    for (const StandardFolder& folder : StandardFolders())
        if (name == folder.property)
            return true;
    return false;
}

}  // namespace package
