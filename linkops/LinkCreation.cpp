#include "linkops/LinkCreation.h"

#include <vector>

#include "linkops/DirectoryChain.h"
#include "linkops/EarlierLink.h"
#include "linkops/LinkRemoval.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathState.h"
#include "linkops/LoggedChange.h"
#include "linkops/RedirectionCheck.h"
#include "linkops/RunTimeFunctions.h"
#include "platform/Platform.h"

namespace linkops {

namespace {

// A link that could not be made leaves none of the directories made for it:
// they go again, the deepest first, each while it can (something put there
// since stays, and so does every level above it). Directories that were
// there before are never touched.
void RemoveMadeDirectories(const std::vector<std::wstring>& made, ChangeContext& context) {
    for (auto level = made.rbegin(); level != made.rend(); ++level)
        if (!RemoveEmptyDirectory(*level, context))
            return;
}

CreationResult Ended(CreationResult& result, CreationResult::Status status) {
    result.status = status;
    return result;
}

}  // namespace

CreationResult CreateLink(const std::wstring& linkPath, const std::wstring& targetPath,
                          ChangeContext& context) {
    const msistd::CSession& session = context.session;
    CreationResult result;
    // Both paths are read as the system reads them, once: every check and
    // step below works on these texts. A relative target is read from the
    // link's own directory, as the system will follow the link; the link
    // keeps the relative text.
    std::wstring fullLink;
    if (!FullPath(linkPath, fullLink)) {
        LogUnreadablePath(linkPath, GetLastError(), session);
        return Ended(result, CreationResult::Status::Unreadable);
    }
    std::wstring fullTarget;
    const PathState target = InspectLinkTarget(linkPath, targetPath, session, &fullTarget);
    if (target.kind == PathKind::Unreadable)
        return Ended(result, CreationResult::Status::Unreadable);
    if (target.kind == PathKind::Missing) {
        session.Log(L"Target File or Directory does not exist: " + targetPath);
        return Ended(result, CreationResult::Status::TargetMissing);
    }
    LogFullPath(linkPath, fullLink, session);
    result.directoryLink = target.IsDirectory();

    PathState link = InspectPath(fullLink);
    if (link.kind == PathKind::Unreadable) {
        LogUnreadablePath(linkPath, link.error, session);
        return Ended(result, CreationResult::Status::Unreadable);
    }
    if (link.kind == PathKind::Real) {
        session.Log(
            L"Error: Can not create link because Link path exists as real File or Directory");
        return Ended(result, CreationResult::Status::PathTaken);
    }
    // An elevated action follows no link that an ordinary user could have
    // made on the way to the link path, nor replaces one there.
    RedirectionCheck check(session);
    if (!check.Allows(fullLink))
        return Ended(result, CreationResult::Status::Refused);
    // Below a level that the check found missing nothing was checked:
    // whatever stands there now came since and is no earlier link to replace.
    if (check.MissingLevelEnd() != std::wstring::npos)
        link = PathState();
    // An earlier link, whether its target is still there or not, is kept
    // aside until the new one stands, and put back if it does not.
    EarlierLink earlier;
    if (link.kind == PathKind::Link) {
        session.Log(L"Remove Current Link before create it again with new target");
        if (!earlier.MoveAside(fullLink, context))
            return Ended(result, CreationResult::Status::Refused);
    }

    // The parent of a link path written with a trailing backslash is found
    // without it, for a file link too: taken with it, the "parent" would be
    // the link path itself, made here as a real directory that then blocks
    // this link and every later try.
    const std::wstring parent = ParentPath(StripTrailingSeparator(fullLink));
    std::vector<std::wstring> madeDirectories;
    bool journaled = true;
    // Not checked here: a chain that stops short fails the link's own making,
    // whose return-code line names the cause, and an unjournaled level shows
    // in `journaled`.
    (void)CreateDirectoryChain(parent, &madeDirectories, [&](const std::wstring& level) {
        JournalEntry made;
        made.kind = JournalEntry::Kind::DirectoryMade;
        made.path = level;
        return journaled = context.Announce(made);
    });
    // The levels made just now were not there to be checked: they are
    // checked now, before a link goes below them.
    if (check.MissingLevelEnd() <= parent.size() && !check.Allows(parent)) {
        earlier.PutBack(session);
        return Ended(result, CreationResult::Status::Refused);
    }
    // An absolute target is linked as the system reads it; a relative one
    // as written, so that the link stays relative.
    const std::wstring linkedTarget = IsAbsolutePath(targetPath) ? fullTarget : targetPath;
    const bool directory = target.IsDirectory();
    JournalEntry made;
    made.kind = JournalEntry::Kind::LinkMade;
    made.path = StripTrailingSeparator(fullLink);
    made.target = linkedTarget;
    made.directoryLink = directory;
    made.boundary = context.stoodBefore;
    if (!journaled || !context.Announce(made)) {
        earlier.PutBack(session);
        RemoveMadeDirectories(madeDirectories, context);
        return Ended(result, CreationResult::Status::NotJournaled);
    }
    session.Log(directory ? L"Directory Link" : L"File Link");
    bool created = LoggedChange(L"CreateSymbolicLink", session, [&] {
        return CallCreateSymbolicLink(SystemPath(fullLink), linkedTarget,
                                      directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    });
    // A success is believed only when a link stands there now.
    if (created && InspectPath(fullLink).kind != PathKind::Link) {
        session.Log(L"Error: CreateSymbolicLink reported success but no link exists at " +
                    linkPath);
        created = false;
    }
    if (!created) {
        earlier.PutBack(session);
        RemoveMadeDirectories(madeDirectories, context);
        return Ended(result, CreationResult::Status::NotMade);
    }
    if (context.keepEarlierLinks)
        result.keptEarlierLink = earlier.Keep(session);
    else
        earlier.Discard(context);
    return Ended(result, CreationResult::Status::Created);
}

bool CreateLink(const std::wstring& linkPath, const std::wstring& targetPath,
                const msistd::CSession& session) {
    ChangeContext context(session);
    return CreateLink(linkPath, targetPath, context).Created();
}

}  // namespace linkops
