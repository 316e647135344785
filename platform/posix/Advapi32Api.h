// The advapi32 calls the library makes (access tokens, owners, security
// identifiers), as the Linux stand-in offers them. Every call that can fail
// honours the fault injection of FaultInjection.h.
#pragma once

#include "WinTypes.h"

extern "C" {

BOOL WINAPI OpenProcessToken(HANDLE process, DWORD desiredAccess, HANDLE* token);
// Fails with ERROR_NO_TOKEN: no thread of the stand-in impersonates.
BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD desiredAccess, BOOL openAsSelf, HANDLE* token);
// TokenUser and TokenElevation only.
BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS informationClass,
                                LPVOID information, DWORD length, PDWORD returnLength);

// The owner of a file handle only (SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION);
// the descriptor is released with LocalFree. Answers an error code.
DWORD WINAPI GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE objectType,
                             SECURITY_INFORMATION securityInfo, PSID* owner, PSID* group,
                             PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* securityDescriptor);

BOOL WINAPI IsWellKnownSid(PSID sid, WELL_KNOWN_SID_TYPE type);
BOOL WINAPI EqualSid(PSID first, PSID second);
// "S-1-5-32-544" for a SID, in a buffer released with LocalFree.
BOOL WINAPI ConvertSidToStringSidW(PSID sid, LPWSTR* text);

}  // extern "C"
