#include "linkops/LinkRemoval.h"

#include "linkops/PathHelpers.h"
#include "linkops/PathState.h"
#include "linkops/RedirectionCheck.h"
#include "linkops/SystemFolders.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

namespace {

// Where the climb of emptied directories ends without removing: a reparse
// point (a link or a junction: removing one would take the link, whatever
// its target holds), a drive or share root, a standard system folder, or a
// level the context keeps.
bool EndsTheClimb(const std::wstring& directory, DWORD attributes, const ClimbLimits& limits) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || IsVolumeRoot(directory) ||
        IsSystemFolder(directory))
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

}  // namespace

RemovalResult RemoveLink(const std::wstring& linkPath, ChangeContext& context, Climb climb) {
    const msistd::CSession& session = context.session;
    RemovalResult result;
    PathState link = InspectPath(linkPath);
    if (link.kind == PathKind::Link) {
        // An elevated action removes no link that an ordinary user could
        // have made, nor anything through one. The climb of emptied
        // directories starts below the levels checked here and stops at the
        // first reparse point.
        RedirectionCheck check(session);
        if (!check.Allows(linkPath))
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
    removal.path = linkPath;
    if (!context.AnnounceLinkChange(removal))
        return Ended(result, RemovalResult::Status::NotJournaled);
    session.Log(L"Removing link: " + linkPath);
    bool removed = false;
    std::wstring climbStart;
    if (link.IsDirectory()) {
        // Removes the link itself; the target and its content stay.
        SetLastError(ERROR_SUCCESS);  // a success need not clear an older error
        removed = RemoveDirectoryW(linkPath.c_str()) != 0;
        const DWORD lastError = GetLastError();
        session.Log(L"RemoveDirectory return code: " + msistd::SystemMessageText(lastError));
        climbStart = StripTrailingSeparator(linkPath);
    } else {
        SetLastError(ERROR_SUCCESS);
        removed = DeleteFileW(linkPath.c_str()) != 0;
        const DWORD lastError = GetLastError();
        session.Log(L"DeleteFile return code: " + msistd::SystemMessageText(lastError));
        climbStart = linkPath;
    }
    if (climb == Climb::EmptiedDirectories)
        RemoveEmptyDirectories(ParentPath(climbStart), context);
    return Ended(result,
                 removed ? RemovalResult::Status::Removed : RemovalResult::Status::NotRemoved);
}

bool RemoveLink(const std::wstring& linkPath, const msistd::CSession& session) {
    ChangeContext context(session);
    return RemoveLink(linkPath, context).LinkGone();
}

bool RemoveEmptyDirectory(const std::wstring& directory, ChangeContext& context) {
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        EndsTheClimb(directory, attributes, context.limits))
        return false;
    JournalEntry removal;
    removal.kind = JournalEntry::Kind::DirectoryRemoved;
    removal.path = directory;
    if (!context.Announce(removal) || RemoveDirectoryW(directory.c_str()) == 0)
        return false;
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
