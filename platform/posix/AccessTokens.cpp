// The running action's access token: GetCurrentProcess, GetCurrentThread,
// OpenProcessToken, OpenThreadToken and GetTokenInformation.
#include <cstring>
#include <mutex>

#include "Advapi32Api.h"
#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "KernelObjects.h"
#include "SecurityIdentifiers.h"

namespace standin {

const char* const kOrdinaryUserSid = "S-1-5-21-1004336348-1177238915-682003330-1001";

namespace {

// The pseudo-handles Windows gives for the current process and thread.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

struct ActionToken {
    std::mutex lock;
    std::string user = kLocalSystemSid;
    bool elevated = true;
};

ActionToken& Token() {
    static ActionToken token;
    return token;
}

BOOL Fail(DWORD code) {
    SetThreadLastError(code);
    return FALSE;
}

}  // namespace

void SetActionToken(const std::string& userSid, bool elevated) {
    ActionToken& token = Token();
    std::lock_guard<std::mutex> guard(token.lock);
    token.user = userSid;
    token.elevated = elevated;
}

void SetActionElevated(bool elevated) {
    SetActionToken(elevated ? kLocalSystemSid : kOrdinaryUserSid, elevated);
}

}  // namespace standin

extern "C" {

HANDLE WINAPI GetCurrentProcess(void) {
    standin::CountNeverFailingCall(__func__);
    return standin::kCurrentProcess;
}

HANDLE WINAPI GetCurrentThread(void) {
    standin::CountNeverFailingCall(__func__);
    return standin::kCurrentThread;
}

BOOL WINAPI OpenProcessToken(HANDLE process, DWORD /*desiredAccess*/, HANDLE* token) {
    using namespace standin;
    if (token)
        *token = nullptr;
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return FALSE;
    if (!token)
        return Fail(ERROR_INVALID_PARAMETER);
    if (process != kCurrentProcess)
        return Fail(ERROR_INVALID_HANDLE);
    KernelObject object;
    object.kind = KernelObject::Kind::Token;
    {
        ActionToken& action = Token();
        std::lock_guard<std::mutex> guard(action.lock);
        if (!SidFromText(action.user, object.sid))
            return Fail(ERROR_INVALID_SID);
        object.elevated = action.elevated;
    }
    *token = OpenKernelObject(object);
    return *token ? TRUE : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD /*desiredAccess*/, BOOL /*openAsSelf*/,
                            HANDLE* token) {
    using namespace standin;
    if (token)
        *token = nullptr;
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return FALSE;
    if (!token)
        return Fail(ERROR_INVALID_PARAMETER);
    if (thread != kCurrentThread)
        return Fail(ERROR_INVALID_HANDLE);
    return Fail(ERROR_NO_TOKEN);
}

BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS informationClass,
                                LPVOID information, DWORD length, PDWORD returnLength) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return FALSE;
    KernelObject object;
    if (!ReadKernelObject(token, KernelObject::Kind::Token, object))
        return Fail(ERROR_INVALID_HANDLE);
    if (!returnLength)
        return Fail(ERROR_INVALID_PARAMETER);
    switch (informationClass) {
    case TokenElevation: {
        *returnLength = sizeof(TOKEN_ELEVATION);
        if (!information || length < sizeof(TOKEN_ELEVATION))
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        static_cast<TOKEN_ELEVATION*>(information)->TokenIsElevated = object.elevated ? 1 : 0;
        return TRUE;
    }
    case TokenUser: {
        // The SID follows the structure in the caller's buffer, which the
        // structure points into.
        const DWORD needed = static_cast<DWORD>(sizeof(TOKEN_USER) + object.sid.size());
        *returnLength = needed;
        if (!information || length < needed)
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        auto* user = static_cast<TOKEN_USER*>(information);
        BYTE* sid = static_cast<BYTE*>(information) + sizeof(TOKEN_USER);
        std::memcpy(sid, object.sid.data(), object.sid.size());
        user->User.Sid = sid;
        user->User.Attributes = 0;
        return TRUE;
    }
    }
    return Fail(ERROR_INVALID_PARAMETER);
}

}  // extern "C"
