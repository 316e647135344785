#include "linkops/SystemFolders.h"

#include <vector>

#include "linkops/PathHelpers.h"
#include "platform/Platform.h"

namespace linkops {

namespace {

const wchar_t* const FolderVariables[] = {
    L"SystemRoot", L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"ProgramData",
    L"ALLUSERSPROFILE", L"PUBLIC", L"USERPROFILE", L"APPDATA", L"LOCALAPPDATA",
};

// The value of environment variable `name`; empty when it is not set.
std::wstring EnvironmentValue(const wchar_t* name) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length);  // the size it takes, null included
    }
}

}  // namespace

bool IsSystemFolder(const std::wstring& path) {
    for (const wchar_t* name : FolderVariables) {
        const std::wstring folder = EnvironmentValue(name);
        if (!folder.empty() && SamePath(path, folder))
            return true;
    }
    // No variable names the Users folder: it is the one that holds Public.
    const std::wstring publicFolder = EnvironmentValue(L"PUBLIC");
    return !publicFolder.empty() && SamePath(path, ParentPath(StripTrailingSeparator(publicFolder)));
}

}  // namespace linkops
