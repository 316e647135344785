#include "StandardFolders.h"

#include <cstdlib>

#include "platform/posix/WideText.h"

namespace package {

const std::vector<StandardFolder>& StandardFolders() {
    static const std::vector<StandardFolder> folders = {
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
        {L"DesktopFolder", L"C:\\Users\\User\\Desktop\\"},
        {L"FavoritesFolder", L"C:\\Users\\User\\Favorites\\"},
        {L"MyPicturesFolder", L"C:\\Users\\User\\Pictures\\"},
        {L"StartMenuFolder",
         L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\"},
        {L"ProgramMenuFolder",
         L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\"},
        {L"StartupFolder",
         L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\"},
        {L"AdminToolsFolder",
         L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\"
         L"Administrative Tools\\"},
        {L"SendToFolder", L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\SendTo\\"},
        {L"RecentFolder", L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Recent\\"},
        {L"NetHoodFolder",
         L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Network Shortcuts\\"},
        {L"PrintHoodFolder",
         L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Printer Shortcuts\\"},
        {L"TemplateFolder", L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Templates\\"},
    };
    return folders;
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

void SetStandardEnvironment() {
    for (const StandardFolder& variable : StandardEnvironment()) {
        const std::string name = standin::ToUtf8(variable.property);
        setenv(name.c_str(), standin::ToUtf8(variable.path).c_str(), 0);  // unless set
    }
}

}  // namespace package
