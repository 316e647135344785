#include "linkops/TrustedOwner.h"

#include "sources/stdInstallLib/SystemOwner.h"
#include "linkops/PathHelpers.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

namespace {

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

bool OwnedByTrustedAccount(const std::wstring& path, const wchar_t* what, std::wstring& why) {
    msistd::FileHandle entry(
        CreateFileW(SystemPath(path).c_str(), READ_CONTROL,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!entry.Valid()) {
        why = L"its owner cannot be read: " + msistd::SystemMessageText(GetLastError());
        return false;
    }
    PSID owner = nullptr;
    msistd::LocalBuffer<void> descriptor;
    const DWORD result = GetSecurityInfo(entry.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                         &owner, nullptr, nullptr, nullptr, descriptor.Receiver());
    if (result != ERROR_SUCCESS || !owner) {
        const DWORD error = result != ERROR_SUCCESS ? result : ERROR_INVALID_SID;
        why = L"its owner cannot be read: " + msistd::SystemMessageText(error);
        return false;
    }
    if (IsTrustedOwner(owner))
        return true;
    why = std::wstring(what) + L" owned by " + OwnerText(owner) +
          L", not by SYSTEM, Administrators or TrustedInstaller";
    return false;
}

}  // namespace linkops
