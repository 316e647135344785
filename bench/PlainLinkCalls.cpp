#include "bench/PlainLinkCalls.h"

#include <vector>

#include "platform/Platform.h"

namespace bench {

namespace {

using CreateSymbolicLinkFunction = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);

CreateSymbolicLinkFunction SymbolicLinkFunction() {
    // Through void (*)(): the generic function type, so no warning of a cast
    // between incompatible function types.
    static const CreateSymbolicLinkFunction function =
        reinterpret_cast<CreateSymbolicLinkFunction>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
    return function;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The full path of `path` (GetFullPathNameW), as the library reads every path.
std::wstring Full(const std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : path;
}

// The long-path form of a full path on a drive, which the library passes to
// every call.
std::wstring System(const std::wstring& full) {
    return L"\\\\?\\" + full;
}

// Opens the entry itself for a step through its handle, reads its
// attributes and tag, deletes it, and closes the handle; true when deleted.
bool DeleteThroughHandle(const std::wstring& path) {
    const HANDLE entry =
        CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE)
        return false;
    FILE_ATTRIBUTE_TAG_INFO info = {};
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool deleted =
        GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &info, sizeof info) &&
        SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(entry);
    return deleted;
}

// The attributes of `path` (missing: the last error is read); for a reparse
// point, true in `link` when its tag (from a listing of the path itself) is
// a symbolic link's.
DWORD Inspect(const std::wstring& path, bool& link) {
    link = false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        (void)GetLastError();
        return attributes;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return attributes;
    WIN32_FIND_DATAW entry;
    const HANDLE listing = FindFirstFileW(path.c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return INVALID_FILE_ATTRIBUTES;
    link = entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
    FindClose(listing);
    return attributes;
}

// The action's token: the thread has none, the process's says elevated.
void ReadToken() {
    HANDLE token = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
        GetLastError() == ERROR_NO_TOKEN &&
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        TOKEN_ELEVATION elevation = {};
        DWORD size = 0;
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
        CloseHandle(token);
    }
}

}  // namespace

void PlainOwnerCheck(const std::wstring& level) {
    HANDLE entry = CreateFileW(
        level.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE)
        return;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) == ERROR_SUCCESS) {
        if (!IsWellKnownSid(owner, WinLocalSystemSid))
            IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
        LocalFree(descriptor);
    }
    CloseHandle(entry);
}

namespace {

// Reads the levels of `path` (a long-path form) below its drive
// ("\\?\C:") down to the first that is missing (then the last error too),
// and the owner of each reparse point; answers where the first missing
// level ends, npos when none is.
std::wstring::size_type ReadLevels(const std::wstring& path) {
    for (std::wstring::size_type end = path.find(L'\\', 7);; end = path.find(L'\\', end + 1)) {
        const std::wstring level = path.substr(0, end);
        const DWORD attributes = GetFileAttributesW(level.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            (void)GetLastError();
            return level.size();
        }
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            PlainOwnerCheck(level);
        if (end == std::wstring::npos)
            return std::wstring::npos;
    }
}

void MakeParents(const std::wstring& directory) {
    if (Exists(directory))
        return;
    std::vector<std::wstring> missing{directory};
    for (std::wstring level = ParentOf(directory); !Exists(level); level = ParentOf(level)) {
        if (level == missing.back())
            return;
        missing.push_back(level);
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (!CreateDirectoryW(level->c_str(), nullptr))
            return;
    }
}

// The standard folders a climb of emptied directories must stop at, read as
// the library reads them for each directory: none of them is set to a
// scratch directory, so the answer is always no.
bool IsStandardFolder(const std::wstring& directory) {
    static const wchar_t* const names[] = {
        L"SystemRoot",      L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"ProgramData",
        L"ALLUSERSPROFILE", L"PUBLIC",       L"USERPROFILE",       L"APPDATA",      L"LOCALAPPDATA",
    };
    wchar_t value[MAX_PATH];
    bool found = false;
    for (const wchar_t* name : names) {
        const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
        found = found || (length > 0 && length < MAX_PATH && directory == Full(value));
    }
    return found;
}

}  // namespace

bool PlainCreateLink(const LinkPair& pair) {
    const std::wstring link = System(Full(pair.link));
    const std::wstring target = Full(pair.target);
    bool isLink = false;
    const DWORD targetAttributes = Inspect(System(target), isLink);
    if (targetAttributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (Inspect(link, isLink) != INVALID_FILE_ATTRIBUTES)
        return false;
    ReadToken();
    const std::wstring::size_type missing = ReadLevels(link);
    const std::wstring parent = ParentOf(link);
    MakeParents(parent);
    if (missing <= parent.size())
        ReadLevels(parent);
    const DWORD flags =
        (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    SetLastError(ERROR_SUCCESS);
    const bool made = SymbolicLinkFunction()(link.c_str(), target.c_str(), flags) != 0;
    (void)GetLastError();
    return made && Inspect(link, isLink) != INVALID_FILE_ATTRIBUTES && isLink;
}

bool PlainRemoveLink(const LinkPair& pair) {
    const std::wstring link = System(Full(pair.link));
    bool isLink = false;
    const DWORD targetAttributes = Inspect(System(Full(pair.target)), isLink);
    if (targetAttributes != INVALID_FILE_ATTRIBUTES &&
        (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    const DWORD linkAttributes = Inspect(link, isLink);
    if (linkAttributes == INVALID_FILE_ATTRIBUTES || !isLink)
        return false;
    ReadToken();
    ReadLevels(link);
    SetLastError(ERROR_SUCCESS);
    const bool removed = DeleteThroughHandle(link);
    (void)GetLastError();
    for (std::wstring level = ParentOf(pair.link);
         !IsStandardFolder(level) && DeleteThroughHandle(System(level)); level = ParentOf(level)) {
    }
    return removed;
}

void PlainListingCheck(const std::wstring& directory) {
    ReadToken();
    ReadLevels(System(Full(directory)));
}

}  // namespace bench
