#include "linkops/SystemFolders.h"

#include <vector>

#include "linkops/PathHelpers.h"
#include "platform/Platform.h"

namespace linkops {

namespace {

const wchar_t* const PublicVariable = L"PUBLIC";
const wchar_t* const FolderVariables[] = {
    L"SystemRoot",      L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"ProgramData",
    L"ALLUSERSPROFILE", PublicVariable,  L"USERPROFILE",       L"APPDATA",      L"LOCALAPPDATA",
};

// The value of environment variable `name`; empty when it is not set. Most
// values fit a path's length: no allocation but the answer's then.
std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t value[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    if (length < MAX_PATH)
        return std::wstring(value, length);
    std::vector<wchar_t> buffer;
    do {
        buffer.resize(length);  // the size it takes, null included
        length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    } while (length >= buffer.size());
    return std::wstring(buffer.data(), length);
}

// The folder a variable names, as the system reads it; empty when it names
// none.
std::wstring FullFolder(const wchar_t* name) {
    const std::wstring value = EnvironmentValue(name);
    std::wstring full;
    if (value.empty() || !FullPath(value, full))
        return std::wstring();
    return full;
}

}  // namespace

bool IsSystemFolder(const std::wstring& path) {
    std::wstring publicFolder;
    for (const wchar_t* name : FolderVariables) {
        const std::wstring folder = FullFolder(name);
        if (!folder.empty() && SamePath(path, folder))
            return true;
        if (name == PublicVariable)
            publicFolder = folder;
    }
    // No variable names the Users folder: it is the one that holds Public.
    return !publicFolder.empty() &&
           SamePath(path, ParentPath(StripTrailingSeparator(publicFolder)));
}

}  // namespace linkops
