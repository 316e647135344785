#include "linkops/ActionElevation.h"

#include <vector>

#include "sources/stdInstallLib/SystemOwner.h"
#include "platform/Platform.h"

namespace linkops {

namespace {

// The thread's token when it impersonates, else the process's; an owner
// that holds none when neither can be opened.
void OpenActionToken(msistd::TokenHandle& token) {
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Receiver()))
        return;
    if (GetLastError() == ERROR_NO_TOKEN)
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receiver());
}

// Whether the token's user is LocalSystem; true when it cannot be read.
bool IsLocalSystem(const msistd::TokenHandle& token) {
    DWORD size = 0;
    if (GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < sizeof(TOKEN_USER))
        return true;
    // Whole TOKEN_USER structures, so that the buffer is aligned for one.
    std::vector<TOKEN_USER> buffer((size + sizeof(TOKEN_USER) - 1) / sizeof(TOKEN_USER));
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
        return true;
    return IsWellKnownSid(buffer[0].User.Sid, WinLocalSystemSid) != FALSE;
}

}  // namespace

bool ActionRunsElevated() {
    msistd::TokenHandle token;
    OpenActionToken(token);
    if (!token.Valid())
        return true;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size))
        return true;
    return elevation.TokenIsElevated != 0 || IsLocalSystem(token);
}

}  // namespace linkops
