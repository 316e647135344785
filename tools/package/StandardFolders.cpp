/*
 * Supplies the folder properties and environment variables of a typical Windows from fixed tables,
 * so the folder values do not depend on the machine the tool runs on. The list for 64-bit,
 * per-machine Windows is the base; the other folder tables hold just the values that differ and
 * are laid over a copy of it, in an order where a later table wins. The environment variables have
 * a table of their own, copied into the process where a variable is not set yet. The entries point
 * to string literals, so they stay valid for the whole run.
 */
#include "StandardFolders.h"

#include <cstdlib>
#include <cwchar>

#include "platform/posix/WideText.h"

namespace package {
namespace {

// Per-machine, 64-bit Windows.
const std::vector<StandardFolder> kPerMachine64 = {
    {L"ROOTDRIVE", L"C:\\"},
    {L"WindowsVolume", L"C:\\"},
    {L"WindowsFolder", L"C:\\Windows\\"},
    {L"SystemFolder", L"C:\\Windows\\SysWOW64\\"},
    {L"System64Folder", L"C:\\Windows\\System32\\"},
    {L"System16Folder", L"C:\\Windows\\system\\"},
    {L"FontsFolder", L"C:\\Windows\\Fonts\\"},
    {L"ProgramFilesFolder", L"C:\\Program Files (x86)\\"},
    {L"ProgramFiles64Folder", L"C:\\Program Files\\"},
    {L"CommonFilesFolder", L"C:\\Program Files (x86)\\Common Files\\"},
    {L"CommonFiles64Folder", L"C:\\Program Files\\Common Files\\"},
    {L"CommonAppDataFolder", L"C:\\ProgramData\\"},
    {L"AppDataFolder", L"C:\\Users\\User\\AppData\\Roaming\\"},
    {L"LocalAppDataFolder", L"C:\\Users\\User\\AppData\\Local\\"},
    {L"TempFolder", L"C:\\Users\\User\\AppData\\Local\\Temp\\"},
    {L"PersonalFolder", L"C:\\Users\\User\\Documents\\"},
    {L"DesktopFolder", L"C:\\Users\\Public\\Desktop\\"},
    {L"FavoritesFolder", L"C:\\Users\\User\\Favorites\\"},
    {L"MyPicturesFolder", L"C:\\Users\\User\\Pictures\\"},
    {L"StartMenuFolder", L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\"},
    {L"ProgramMenuFolder", L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\"},
    {L"StartupFolder", L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\"},
    {L"AdminToolsFolder",
     L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools\\"},
    {L"SendToFolder", L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\SendTo\\"},
    {L"RecentFolder", L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Recent\\"},
    {L"NetHoodFolder",
     L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Network Shortcuts\\"},
    {L"PrintHoodFolder",
     L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Printer Shortcuts\\"},
    {L"TemplateFolder", L"C:\\ProgramData\\Microsoft\\Windows\\Templates\\"},
};

// In a per-user installation: the user's own Start menu, desktop and templates.
const std::vector<StandardFolder> kPerUser = {
    {L"DesktopFolder", L"C:\\Users\\User\\Desktop\\"},
    {L"StartMenuFolder", L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\"},
    {L"ProgramMenuFolder",
     L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\"},
    {L"StartupFolder",
     L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\"},
    {L"AdminToolsFolder",
     L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\"
     L"Administrative Tools\\"},
    {L"TemplateFolder", L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Templates\\"},
};

// A per-user installation of a package that chose it (ALLUSERS=2,
// MSIINSTALLPERUSER=1): programs under the user's profile, 64-bit ones too.
const std::vector<StandardFolder> kPerUserPrograms = {
    {L"ProgramFilesFolder", L"C:\\Users\\User\\AppData\\Local\\Programs\\"},
    {L"ProgramFiles64Folder", L"C:\\Users\\User\\AppData\\Local\\Programs\\"},
    {L"CommonFilesFolder", L"C:\\Users\\User\\AppData\\Local\\Programs\\Common\\"},
    {L"CommonFiles64Folder", L"C:\\Users\\User\\AppData\\Local\\Programs\\Common\\"},
};

// 32-bit Windows: one Program Files, System32 for the system folder.
const std::vector<StandardFolder> kWindows32 = {
    {L"SystemFolder", L"C:\\Windows\\System32\\"},
    {L"ProgramFilesFolder", L"C:\\Program Files\\"},
    {L"CommonFilesFolder", L"C:\\Program Files\\Common Files\\"},
};

// Matches the whole name, case included. A name listed here is left out of the 32-bit list
// altogether, so a new 64-bit folder in the base table needs its name added here as well.
bool Is64BitOnly(const wchar_t* property) {
    for (const wchar_t* name : {L"System64Folder", L"ProgramFiles64Folder", L"CommonFiles64Folder"})
        if (std::wcscmp(property, name) == 0)
            return true;
    return false;
}

// Replaces paths in place and adds no entry: a name in `with` that `folders` lacks is ignored.
// That is why kPerUserPrograms can name ProgramFiles64Folder without bringing it back on 32-bit
// Windows.
void Override(std::vector<StandardFolder>& folders, const std::vector<StandardFolder>& with) {
    for (StandardFolder& folder : folders)
        for (const StandardFolder& other : with)
            if (std::wcscmp(folder.property, other.property) == 0)
                folder.path = other.path;
}

}  // namespace

std::vector<StandardFolder> StandardFolders(const FolderContext& context) {
    std::vector<StandardFolder> folders;
    // Copying in table order keeps ROOTDRIVE first; the overrides below change paths without
    // moving entries.
    for (const StandardFolder& folder : kPerMachine64)
        if (context.x64Windows || !Is64BitOnly(folder.property))
            folders.push_back(folder);
    if (!context.x64Windows)
        Override(folders, kWindows32);
    if (!context.perMachine)
        Override(folders, kPerUser);
    // Must follow the 32-bit step, since both tables set ProgramFilesFolder and CommonFilesFolder
    // and the user's profile has to win. perMachine is not looked at here, so the caller has to
    // set the two flags to match.
    if (context.perUserPrograms)
        Override(folders, kPerUserPrograms);
    return folders;
}

// Refers to the table itself, so nothing is copied. The table is built during static
// initialization; an initializer in another source file must not count on it being ready.
const std::vector<StandardFolder>& StandardFolders() {
    return kPerMachine64;
}

const std::vector<StandardFolder>& StandardEnvironment() {
    static const std::vector<StandardFolder> variables = {
        {L"SystemRoot", L"C:\\Windows"},
        {L"ProgramFiles", L"C:\\Program Files"},
        {L"ProgramFiles(x86)", L"C:\\Program Files (x86)"},
        {L"ProgramW6432", L"C:\\Program Files"},
        {L"ProgramData", L"C:\\ProgramData"},
        {L"ALLUSERSPROFILE", L"C:\\ProgramData"},
        {L"PUBLIC", L"C:\\Users\\Public"},
        {L"USERPROFILE", L"C:\\Users\\User"},
        {L"APPDATA", L"C:\\Users\\User\\AppData\\Roaming"},
        {L"LOCALAPPDATA", L"C:\\Users\\User\\AppData\\Local"},
    };
    return variables;
}

// A value already in the environment wins, so a user can point a variable elsewhere beforehand.
// This changes the whole process, so call it before other threads read the environment.
void SetStandardEnvironment() {
    for (const StandardFolder& variable : StandardEnvironment()) {
#ifdef _WIN32
        if (!_wgetenv(variable.property))
            _wputenv_s(variable.property, variable.path);
#else
        const std::string name = standin::ToUtf8(variable.property);
        // setenv copies both strings, so the converted temporaries may end with this statement. A
        // variable that is set but empty counts as set.
        setenv(name.c_str(), standin::ToUtf8(variable.path).c_str(), 0);  // unless set
#endif
    }
}

}  // namespace package
