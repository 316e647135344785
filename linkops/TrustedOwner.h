// Who owns an entry, read from the entry itself (a link or junction is not
// followed: read through it, the owner would be that of where it leads),
// and whether an action with administrator rights may trust what that owner
// made: only SYSTEM, the Administrators group and TrustedInstaller count.
#pragma once

#include <string>

namespace linkops {

// True when SYSTEM, Administrators or TrustedInstaller owns the entry at
// `path` (a full path). False otherwise, with `why` saying so for the log:
// "a link or junction owned by S-1-5-21-..., not by SYSTEM, Administrators
// or TrustedInstaller" (or "... an entry owned by ..." when `what` says so),
// or "its owner cannot be read: " and the system's text.
[[nodiscard]] bool OwnedByTrustedAccount(const std::wstring& path, const wchar_t* what,
                                         std::wstring& why);

}  // namespace linkops
