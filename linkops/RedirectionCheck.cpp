#include "linkops/RedirectionCheck.h"

#include "linkops/ActionElevation.h"
#include "linkops/KernelHandle.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathPrefix.h"
#include "linkops/PathState.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/LocalBuffer.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Where the levels of `path` start: after its drive or share root, or after
// a device name such as "\\?\Volume{...}", which is a root too.
std::wstring::size_type RootLength(const std::wstring& path) {
    const std::wstring root = VolumeRoot(path);
    if (!root.empty())
        return root.size();
    if (path.size() > 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3])) {
        std::wstring::size_type end = 4;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        return end;
    }
    return 0;
}

// TrustedInstaller, the service that owns the system's own files:
// S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464, laid out
// as the system lays out a SID of six sub-authorities.
struct SixPartSid {
    BYTE revision;
    BYTE subAuthorityCount;
    SID_IDENTIFIER_AUTHORITY authority;
    DWORD subAuthority[6];
};
static_assert(sizeof(SixPartSid) == 8 + 6 * sizeof(DWORD), "the system's SID layout");

const SixPartSid trustedInstaller = {
    SID_REVISION,
    6,
    {{0, 0, 0, 0, 0, 5}},
    {80, 956008885u, 3418522649u, 1831038044u, 1853292631u, 2271478464u}};

bool IsTrustedOwner(PSID owner) {
    return IsWellKnownSid(owner, WinLocalSystemSid) ||
           IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
           // Read only, though the call's parameter is not const.
           EqualSid(owner, const_cast<SixPartSid*>(&trustedInstaller));
}

// The SID's text ("S-1-5-21-...-1001") for the log.
std::wstring OwnerText(PSID owner) {
    msistd::LocalBuffer<wchar_t> text;
    if (!ConvertSidToStringSidW(owner, text.Receiver()) || !text.Get())
        return L"an owner whose SID cannot be written";
    return text.Get();
}

}  // namespace

RedirectionCheck::RedirectionCheck(const msistd::CSession& session)
    : session(session), elevated(ActionRunsElevated()) {}

bool RedirectionCheck::Allows(const std::wstring& path) {
    missingLevelEnd = std::wstring::npos;
    if (!elevated)
        return true;
    std::wstring buffer(path);
    std::wstring::size_type end = RootLength(path);
    for (;;) {
        while (end < path.size() && IsSeparator(path[end]))
            ++end;
        if (end == path.size())
            return true;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        PrefixView level(buffer, end);
        switch (CheckLevel(level.Path())) {
        case Level::Followed:
            break;
        case Level::Missing:
            // Nothing deeper can be there.
            missingLevelEnd = end;
            return true;
        case Level::Refused:
            return false;
        }
    }
}

RedirectionCheck::Level RedirectionCheck::CheckLevel(const wchar_t* level) {
    const DWORD attributes = GetFileAttributesW(level);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Level::Missing;
        LogUnreadablePath(level, error, session);
        return Level::Refused;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || OwnerIsTrusted(level))
        return Level::Followed;
    return Level::Refused;
}

// The owner is read from the reparse point itself, opened without following
// it: read through its path, the owner would be that of where it leads.
bool RedirectionCheck::OwnerIsTrusted(const wchar_t* level) {
    KernelHandle entry(CreateFileW(
        level, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!entry.Valid()) {
        Refuse(level, L"its owner cannot be read: " + msistd::SystemMessageText(GetLastError()));
        return false;
    }
    PSID owner = nullptr;
    msistd::LocalBuffer<void> descriptor;
    const DWORD result = GetSecurityInfo(entry.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                         &owner, nullptr, nullptr, nullptr, descriptor.Receiver());
    if (result != ERROR_SUCCESS || !owner) {
        const DWORD error = result != ERROR_SUCCESS ? result : ERROR_INVALID_SID;
        Refuse(level, L"its owner cannot be read: " + msistd::SystemMessageText(error));
        return false;
    }
    if (IsTrustedOwner(owner))
        return true;
    Refuse(level, L"a link or junction owned by " + OwnerText(owner) +
                      L", not by SYSTEM, Administrators or TrustedInstaller");
    return false;
}

void RedirectionCheck::Refuse(const wchar_t* level, const std::wstring& why) {
    session.Log(L"Error: Not following " + std::wstring(level) + L": " + why);
}

}  // namespace linkops
