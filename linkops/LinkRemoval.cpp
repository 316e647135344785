#include "linkops/LinkRemoval.h"

#include "linkops/EntryHandle.h"
#include "linkops/LoggedChange.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathState.h"
#include "linkops/RedirectionCheck.h"
#include "linkops/SystemFolders.h"
#include "platform/Platform.h"

namespace linkops {

namespace {

// Removes the link at `fullPath` through a handle that opened it and found
// it a link (a symbolic link or a junction), and logs the return-code line
// of the removal: "RemoveDirectory" for a directory link, "DeleteFile" for
// a file link, the names under which these lines have always been logged.
bool RemoveLinkEntry(const std::wstring& fullPath, bool directoryLink,
                     const msistd::CSession& session) {
    EntryHandle link;
    return LoggedChange(directoryLink ? L"RemoveDirectory" : L"DeleteFile", session,
                        [&] { return link.Open(fullPath) && link.IsLink() && link.Delete(); });
}

// Removes the link `linkPath` names, found at `fullPath` in state `link`
// (its full path as read once; empty when it could not be made full).
bool RemoveLinkAt(const std::wstring& linkPath, const std::wstring& fullPath, PathState link,
                  const msistd::CSession& session) {
    if (link.kind == PathKind::Link) {
        // An elevated action removes no link that an ordinary user could
        // have made, nor anything through one. The climb of emptied
        // directories starts below the levels checked here and stops at the
        // first reparse point.
        RedirectionCheck check(session);
        if (!check.Allows(fullPath))
            return false;
        // What the check found missing is not there to be removed.
        if (check.MissingLevelEnd() != std::wstring::npos)
            link = PathState();
    }
    switch (link.kind) {
    case PathKind::Missing:
        session.Log(L"Link does not exist.");
        return true;
    case PathKind::Unreadable:
        LogUnreadablePath(linkPath, link.error, session);
        return false;
    case PathKind::Real:
        session.Log(L"Error: Can not remove link because Link path is a real File or Directory: " +
                    linkPath);
        return false;
    case PathKind::Link:
        break;
    }

    session.Log(L"Removing link: " + linkPath);
    // A directory link goes itself; its target and what it holds stay.
    const bool removed = RemoveLinkEntry(fullPath, link.IsDirectory(), session);
    RemoveEmptyDirectories(ParentPath(StripTrailingSeparator(fullPath)), session);
    return removed;
}

}  // namespace

bool RemoveLink(const std::wstring& linkPath, const msistd::CSession& session) {
    std::wstring fullPath;
    if (!FullPath(linkPath, fullPath))
        return RemoveLinkAt(linkPath, std::wstring(), StateOfFailedPath(GetLastError()), session);
    LogFullPath(linkPath, fullPath, session);
    return RemoveLinkAt(linkPath, fullPath, InspectPath(fullPath), session);
}

bool RemoveLinkAtFullPath(const std::wstring& fullPath, const msistd::CSession& session) {
    return RemoveLinkAt(fullPath, fullPath, InspectPath(fullPath), session);
}

bool RemoveEmptyDirectory(const std::wstring& directory, const msistd::CSession& session) {
    // The climb ends at a drive or share root and at a standard folder,
    // and, through the handle, at anything but an empty real directory: a
    // link or a junction (removing one would take the link, whatever its
    // target holds), a file, a directory that holds anything.
    if (IsVolumeRoot(directory) || IsSystemFolder(directory))
        return false;
    EntryHandle entry;
    if (!entry.Open(directory) || !entry.IsPlainDirectory() || !entry.Delete())
        return false;
    entry.Close();
    session.Log(L"Remove Path: removed directory: " + directory);
    return true;
}

void RemoveEmptyDirectories(const std::wstring& path, const msistd::CSession& session) {
    // A path without a backslash is its own parent; it is gone once removed,
    // so the next step ends the climb.
    for (std::wstring directory = path; RemoveEmptyDirectory(directory, session);
         directory = ParentPath(directory)) {
    }
}

}  // namespace linkops
