#include "linkops/PathState.h"

#include "sources/stdInstallLib/SystemOwner.h"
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

PathState StateOfFailedPath(DWORD error) {
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return PathState();
    return Unreadable(error);
}

PathState InspectPath(const std::wstring& path) {
    const std::wstring systemPath = SystemPath(path);
    const DWORD attributes = GetFileAttributesW(systemPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return StateOfFailedPath(GetLastError());
    PathState state;
    state.attributes = attributes;
    state.kind = PathKind::Real;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return state;
    // The attributes do not tell the kind of reparse point; a listing of the
    // path itself gives its tag.
    WIN32_FIND_DATAW entry;
    msistd::FindHandle listing(FindFirstFileW(StripTrailingSeparator(systemPath).c_str(), &entry));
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
    // Read as the system reads the path: ".." after a missing level climbs
    // by the text, before anything is looked at.
    std::wstring full;
    if (!FullPath(path, full))
        return std::wstring();
    std::wstring level = StripTrailingSeparator(full);
    for (;;) {
        const std::wstring parent = ParentPath(level);
        if (parent == level || parent.empty())
            return std::wstring();
        level = parent;
        if (InspectPath(level).kind != PathKind::Missing)
            return level;
    }
}

namespace {

// The full path a link at `linkPath` reaches with the target text `target`;
// false, with the thread's last error, when it cannot be made full.
bool ReachedPath(const std::wstring& linkPath, const std::wstring& target, std::wstring& reached) {
    std::wstring fullLink;
    return FullPath(linkPath, fullLink) && FullTargetPath(fullLink, target, reached);
}

}  // namespace

PathState LinkTargetState(const std::wstring& linkPath, const std::wstring& target) {
    std::wstring reached;
    if (target.empty())
        return PathState();
    if (!ReachedPath(linkPath, target, reached))
        return StateOfFailedPath(GetLastError());
    return InspectPath(reached);
}

PathState InspectLinkTarget(const std::wstring& linkPath, const std::wstring& target,
                            const msistd::CSession& session, std::wstring* full) {
    std::wstring reached;
    if (target.empty())
        return PathState();
    if (!ReachedPath(linkPath, target, reached)) {
        const PathState state = StateOfFailedPath(GetLastError());
        if (state.kind == PathKind::Unreadable)
            LogUnreadablePath(target, state.error, session);
        return state;
    }
    LogFullPath(target, reached, session);
    if (full)
        *full = reached;
    const PathState state = InspectPath(reached);
    if (state.kind == PathKind::Unreadable)
        LogUnreadablePath(reached, state.error, session);
    return state;
}

}  // namespace linkops
