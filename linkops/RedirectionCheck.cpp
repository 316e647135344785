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
    // Each level is read as the text names it (SystemPath): a prefix of the
    // system's form of the path, whose first `shift` characters the path
    // does not have. Lines name the level of the path itself.
    std::wstring buffer = SystemPath(path);
    const std::wstring::size_type shift = buffer.size() - path.size();
    std::wstring::size_type end = RootLength(buffer);
    for (;;) {
        while (end < buffer.size() && buffer[end] == L'\\')
            ++end;
        if (end == buffer.size())
            return true;
        while (end < buffer.size() && buffer[end] != L'\\')
            ++end;
        PrefixView level(buffer, end);
        switch (CheckLevel(level.Path(), path.substr(0, end - shift))) {
        case Level::Followed:
            break;
        case Level::Missing:
            // Nothing deeper can be there.
            missingLevelEnd = end - shift;
            return true;
        case Level::Refused:
            return false;
        }
    }
}

RedirectionCheck::Level RedirectionCheck::CheckLevel(const wchar_t* level,
                                                     const std::wstring& named) {
    const DWORD attributes = GetFileAttributesW(level);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Level::Missing;
        LogUnreadablePath(named, error, session);
        return Level::Refused;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || OwnerIsTrusted(level, named))
        return Level::Followed;
    return Level::Refused;
}

bool RedirectionCheck::OwnerIsTrusted(const wchar_t* level, const std::wstring& named) {
    std::wstring why;
    if (OwnedByTrustedAccount(level, L"a link or junction", why))
        return true;
    Refuse(named, why);
    return false;
}

void RedirectionCheck::Refuse(const std::wstring& level, const std::wstring& why) {
    session.Log(L"Error: Not following " + level + L": " + why);
}

}  // namespace linkops
