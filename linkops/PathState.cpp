#include "linkops/PathState.h"

#include "linkops/FindHandle.h"
#include "linkops/PathHelpers.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

namespace {

PathState Unreadable(DWORD error) {
    PathState state;
    state.kind = PathKind::Unreadable;
    state.error = error;
    return state;
}

bool IsLinkTag(DWORD tag) {
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

}  // namespace

PathState InspectPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return PathState();
        return Unreadable(error);
    }
    PathState state;
    state.attributes = attributes;
    state.kind = PathKind::Real;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return state;
    // The attributes do not tell the kind of reparse point; a listing of the
    // path itself gives its tag.
    WIN32_FIND_DATAW entry;
    FindHandle listing(FindFirstFileW(StripTrailingSeparator(path).c_str(), &entry));
    if (!listing.Valid())
        return Unreadable(GetLastError());
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        IsLinkTag(entry.dwReserved0))
        state.kind = PathKind::Link;
    return state;
}

void LogUnreadablePath(const std::wstring& path, DWORD error, const msistd::CSession& session) {
    session.Log(L"Error: Can not read the attributes of " + path + L": " +
                msistd::SystemMessageText(error));
}

std::wstring DeepestExistingLevel(const std::wstring& path) {
    std::wstring level = StripTrailingSeparator(path);
    for (;;) {
        const std::wstring parent = ParentPath(level);
        if (parent == level || parent.empty())
            return std::wstring();
        level = parent;
        if (InspectPath(level).kind != PathKind::Missing)
            return level;
    }
}

PathState InspectLinkTarget(const std::wstring& linkPath, const std::wstring& target,
                            const msistd::CSession& session) {
    const std::wstring reached = ResolveFromLink(linkPath, target);
    const PathState state = InspectPath(reached);
    if (state.kind == PathKind::Unreadable)
        LogUnreadablePath(reached, state.error, session);
    return state;
}

}  // namespace linkops
