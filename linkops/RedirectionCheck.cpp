#include "linkops/RedirectionCheck.h"

#include "linkops/ActionElevation.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathPrefix.h"
#include "linkops/PathState.h"
#include "linkops/TrustedOwner.h"
#include "platform/Platform.h"

namespace linkops {

RedirectionCheck::RedirectionCheck(const msistd::CSession& session)
    : session(session), elevated(ActionRunsElevated()) {}

bool RedirectionCheck::Allows(const std::wstring& path) {
    missingLevelEnd = std::wstring::npos;
    if (!elevated)
        return true;
    std::wstring buffer(path);
    std::wstring::size_type end = RootLength(path);
    for (;;) {
        while (end < path.size() && path[end] == L'\\')
            ++end;
        if (end == path.size())
            return true;
        while (end < path.size() && path[end] != L'\\')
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

bool RedirectionCheck::OwnerIsTrusted(const wchar_t* level) {
    std::wstring why;
    if (OwnedByTrustedAccount(level, L"a link or junction", why))
        return true;
    Refuse(level, why);
    return false;
}

void RedirectionCheck::Refuse(const wchar_t* level, const std::wstring& why) {
    session.Log(L"Error: Not following " + std::wstring(level) + L": " + why);
}

}  // namespace linkops
