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

// Where the climb of emptied directories ends without removing, before the
// directory is opened: a drive or share root, a standard system folder, or
// a level the context keeps. Through the handle it ends at anything but an
// empty real directory too.
bool EndsTheClimb(const std::wstring& directory, const ClimbLimits& limits) {
    if (IsVolumeRoot(directory) || IsSystemFolder(directory))
        return true;
    if (!limits.boundary.empty() && !IsBelow(directory, limits.boundary))
        return true;
    for (const std::wstring& kept : limits.keptFolders)
        if (SamePath(directory, kept))
            return true;
    return false;
}

RemovalResult Ended(RemovalResult& result, RemovalResult::Status status) {
    result.status = status;
    return result;
}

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
RemovalResult RemoveLinkAt(const std::wstring& linkPath, const std::wstring& fullPath,
                           PathState link, ChangeContext& context, Climb climb) {
    const msistd::CSession& session = context.session;
    RemovalResult result;
    if (link.kind == PathKind::Link) {
        // An elevated action removes no link that an ordinary user could
        // have made, nor anything through one. The climb of emptied
        // directories starts below the levels checked here and stops at the
        // first reparse point.
        RedirectionCheck check(session);
        if (!check.Allows(fullPath))
            return Ended(result, RemovalResult::Status::Refused);
        // What the check found missing is not there to be removed.
        if (check.MissingLevelEnd() != std::wstring::npos)
            link = PathState();
    }
    switch (link.kind) {
    case PathKind::Missing:
        session.Log(L"Link does not exist.");
        return Ended(result, RemovalResult::Status::NothingThere);
    case PathKind::Unreadable:
        LogUnreadablePath(linkPath, link.error, session);
        return Ended(result, RemovalResult::Status::Unreadable);
    case PathKind::Real:
        session.Log(L"Error: Can not remove link because Link path is a real File or Directory: " +
                    linkPath);
        return Ended(result, RemovalResult::Status::RealEntry);
    case PathKind::Link:
        break;
    }

    JournalEntry removal;
    removal.kind = JournalEntry::Kind::LinkRemoved;
    removal.path = StripTrailingSeparator(fullPath);
    if (!context.AnnounceLinkChange(removal))
        return Ended(result, RemovalResult::Status::NotJournaled);
    session.Log(L"Removing link: " + linkPath);
    // A directory link goes itself; its target and what it holds stay.
    const bool removed = RemoveLinkEntry(fullPath, link.IsDirectory(), session);
    if (climb == Climb::EmptiedDirectories)
        RemoveEmptyDirectories(ParentPath(StripTrailingSeparator(fullPath)), context);
    return Ended(result,
                 removed ? RemovalResult::Status::Removed : RemovalResult::Status::NotRemoved);
}

}  // namespace

RemovalResult RemoveLink(const std::wstring& linkPath, ChangeContext& context, Climb climb) {
    std::wstring fullPath;
    if (!FullPath(linkPath, fullPath))
        return RemoveLinkAt(linkPath, std::wstring(), StateOfFailedPath(GetLastError()), context,
                            climb);
    LogFullPath(linkPath, fullPath, context.session);
    return RemoveLinkAt(linkPath, fullPath, InspectPath(fullPath), context, climb);
}

RemovalResult RemoveLinkAtFullPath(const std::wstring& fullPath, ChangeContext& context,
                                   Climb climb) {
    return RemoveLinkAt(fullPath, fullPath, InspectPath(fullPath), context, climb);
}

bool RemoveLink(const std::wstring& linkPath, const msistd::CSession& session) {
    ChangeContext context(session);
    return RemoveLink(linkPath, context).LinkGone();
}

bool RemoveEmptyDirectory(const std::wstring& directory, ChangeContext& context) {
    if (EndsTheClimb(directory, context.limits))
        return false;
    // Confirmed through the handle: a link or a junction (removing one
    // would take the link, whatever its target holds) or a file ends the
    // climb; a directory that holds anything refuses the deletion.
    EntryHandle entry;
    if (!entry.Open(directory) || !entry.IsPlainDirectory())
        return false;
    JournalEntry removal;
    removal.kind = JournalEntry::Kind::DirectoryRemoved;
    removal.path = directory;
    if (!context.Announce(removal) || !entry.Delete())
        return false;
    entry.Close();
    context.session.Log(L"Remove Path: removed directory: " + directory);
    return true;
}

void RemoveEmptyDirectories(const std::wstring& path, ChangeContext& context) {
    // A path without a backslash is its own parent; it is gone once removed,
    // so the next step ends the climb.
    for (std::wstring directory = path; RemoveEmptyDirectory(directory, context);
         directory = ParentPath(directory)) {
    }
}

}  // namespace linkops
