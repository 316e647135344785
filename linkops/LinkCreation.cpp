#include "linkops/LinkCreation.h"

#include <vector>

#include "linkops/DirectoryChain.h"
#include "linkops/EarlierLink.h"
#include "linkops/LinkRemoval.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathState.h"
#include "linkops/RedirectionCheck.h"
#include "linkops/SymbolicLinkFunction.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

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
    // A relative target is read from the link's own directory, as the system
    // will follow the link; the link keeps the relative text.
    const PathState target = InspectLinkTarget(linkPath, targetPath, session);
    if (target.kind == PathKind::Unreadable)
        return Ended(result, CreationResult::Status::Unreadable);
    if (target.kind == PathKind::Missing) {
        session.Log(L"Target File or Directory does not exist: " + targetPath);
        return Ended(result, CreationResult::Status::TargetMissing);
    }
    result.directoryLink = target.IsDirectory();

    PathState link = InspectPath(linkPath);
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
    if (!check.Allows(linkPath))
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
        if (!earlier.MoveAside(linkPath, context))
            return Ended(result, CreationResult::Status::Refused);
    }

    // The parent of a link path written with a trailing backslash is found
    // without it, for a file link too: taken with it, the "parent" would be
    // the link path itself, made here as a real directory that then blocks
    // this link and every later try.
    const std::wstring parent = ParentPath(StripTrailingSeparator(linkPath));
    std::vector<std::wstring> madeDirectories;
    bool journaled = true;
    CreateDirectoryChain(parent, &madeDirectories, [&](const std::wstring& level) {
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
    JournalEntry made;
    made.kind = JournalEntry::Kind::LinkMade;
    made.path = linkPath;
    made.target = targetPath;
    made.directoryLink = target.IsDirectory();
    made.boundary = context.stoodBefore;
    if (!journaled || !context.Announce(made)) {
        earlier.PutBack(session);
        RemoveMadeDirectories(madeDirectories, context);
        return Ended(result, CreationResult::Status::NotJournaled);
    }
    bool created = false;
    if (target.IsDirectory()) {
        session.Log(L"Directory Link");
        created = CallCreateSymbolicLink(linkPath, targetPath, SYMBOLIC_LINK_FLAG_DIRECTORY);
    } else {
        session.Log(L"File Link");
        created = CallCreateSymbolicLink(linkPath, targetPath, 0);
    }
    // Read at once: logging goes through the installer and may change it.
    const DWORD lastError = GetLastError();
    session.Log(L"CreateSymbolicLink return code: " + msistd::SystemMessageText(lastError));
    // A success is believed only when a link stands there now.
    if (created && InspectPath(linkPath).kind != PathKind::Link) {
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
