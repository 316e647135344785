/*
 * Turns the entries of a run's journal back into changes on the tree. UndoJournal walks them
 * backward, because later changes rest on earlier ones, and hands each to the function for its
 * kind; CommitJournal walks forward and cares for one kind only. An entry is announced before its
 * change is made, so it does not prove that the change happened: apart from the record file, each
 * step looks at the tree first. The steps return nothing, so one that fails does not stop the
 * walk.
 */
#include "linkops/JournalUndo.h"

#include <algorithm>
#include <iterator>

#include "linkops/DataFile.h"
#include "linkops/EntryHandle.h"
#include "linkops/LinkRemoval.h"
#include "linkops/LinkTarget.h"
#include "linkops/LoggedChange.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathState.h"
#include "linkops/RedirectionCheck.h"
#include "linkops/RunTimeFunctions.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

namespace {

// Whether nothing stands at `path`.
bool Free(const std::wstring& path) {
    // A path that cannot be read is not Missing, so it counts as taken and nothing is put there.
    return InspectPath(path).kind == PathKind::Missing;
}

void UndoLinkMade(const JournalEntry& made, ChangeContext& context) {
    // Something else at the path is left alone and logged; an empty path means the link was never
    // made or is gone already, and passes silently.
    if (!LinkPointsAt(made.path, made.target)) {
        if (!Free(made.path))
            context.session.Log(L"Rollback: leaving " + made.path +
                                L": it is not the link this run made");
        return;
    }
    context.session.Log(UndoLinkMadeLine + made.path);
    // The levels below the boundary came with the run: those the removal
    // leaves empty go too, whoever made them (the installer's own rollback
    // may have taken its files away before).
    if (made.boundary.empty()) {
        // With no boundary recorded, nothing tells which parents came with the run, so only the
        // link itself goes.
        RemoveLinkAtFullPath(made.path, context, Climb::None);
        return;
    }
    // The context is shared by the whole walk: the boundary is set for this one removal and
    // cleared after it, so that it does not limit later steps.
    context.limits.boundary = made.boundary;
    RemoveLinkAtFullPath(made.path, context);
    context.limits.boundary.clear();
}

// Relies on the backward walk: a replacement link is journaled after the earlier one is moved
// aside, so it is undone first and has freed `kept.path` by now.
void UndoEarlierLinkKept(const JournalEntry& kept, ChangeContext& context) {
    if (!LinkPointsAt(kept.keptPath, kept.target))
        return;  // put back already, or never moved
    const msistd::CSession& session = context.session;
    RedirectionCheck check(session);
    if (!Free(kept.path) || !check.Allows(kept.path)) {
        session.Log(L"Rollback: the earlier link stays at " + kept.keptPath + L": " + kept.path +
                    L" is taken");
        return;
    }
    session.Log(L"Rollback: putting the earlier link back: " + kept.path);
    // Moved through a handle that found a link at the kept name.
    EntryHandle earlier;
    const bool moved = LoggedChange(L"MoveFile", session, [&] {
        return earlier.Open(kept.keptPath) && earlier.IsLink() && earlier.Rename(kept.path);
    });
    earlier.Close();
    if (moved)
        session.Log(L"The earlier link is restored: " + kept.path);
}

void UndoDirectoryMade(const JournalEntry& made, ChangeContext& context) {
    if (Free(made.path))
        return;
    RedirectionCheck check(context.session);
    // A path the check refuses never reaches the removal; a refusal and a failed removal end in
    // the same line.
    if (!check.Allows(made.path) || !RemoveEmptyDirectory(made.path, context))
        context.session.Log(L"Rollback: the directory this run made stays: " + made.path);
}

void UndoLinkRemoved(const JournalEntry& removed, ChangeContext& context) {
    const msistd::CSession& session = context.session;
    RedirectionCheck check(session);
    if (!Free(removed.path) || !check.Allows(removed.path)) {
        session.Log(L"Rollback: " + removed.path +
                    L" is taken, the link this run removed is not made again");
        return;
    }
    session.Log(UndoLinkRemovedLine + removed.path);
    // A rollback goes on whatever one step ends in; the return-code line
    // says how this one ended.
    (void)LoggedChange(L"CreateSymbolicLink", session, [&] {
        // The kind comes from the journal, since the target may be missing now and could not tell
        // it. The target is passed as recorded, without SystemPath, so a relative one stays
        // relative.
        return CallCreateSymbolicLink(SystemPath(removed.path), removed.target,
                                      removed.directoryLink ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    });
}

// CreateDirectoryW makes a single level, so the order of the walk matters: if the run removed
// C:\a\b and then C:\a, C:\a is made again first and C:\a\b finds its parent.
void UndoDirectoryRemoved(const JournalEntry& removed, ChangeContext& context) {
    const msistd::CSession& session = context.session;
    RedirectionCheck check(session);
    if (!Free(removed.path) || !check.Allows(removed.path))
        return;
    session.Log(L"Rollback: making again the directory this run removed: " + removed.path);
    // As above: the return-code line is all a rollback does with the answer.
    (void)LoggedChange(L"CreateDirectory", session, [&] {
        return CreateDirectoryW(SystemPath(removed.path).c_str(), nullptr) != 0;
    });
}

void UndoRecordReplaced(const JournalEntry& replaced, ChangeContext& context) {
    const msistd::CSession& session = context.session;
    // The || belongs to the second branch only: where no record existed before, a file that is
    // already absent counts as restored.
    const bool restored = replaced.existed ? ReplaceDataFile(replaced.path, replaced.before)
                                           : DeleteFileW(replaced.path.c_str()) != 0 ||
                                                 GetLastError() == ERROR_FILE_NOT_FOUND;
    if (restored)
        session.Log(L"Rollback: the record of the product's links is as before: " + replaced.path);
    else
        session.Log(L"Error: Can not put back the record of the product's links " + replaced.path +
                    L": " + msistd::SystemMessageText(GetLastError()));
}

// Whether the run made what `removal` (a removal of a directory or a link)
// took away before it took it: undoing both leaves nothing to make again.
bool MadeBefore(const std::vector<JournalEntry>& entries,
                std::vector<JournalEntry>::const_iterator removal) {
    // Expects one of the two removal kinds; anything but DirectoryRemoved is taken for a link's
    // removal.
    const JournalEntry::Kind made = removal->kind == JournalEntry::Kind::DirectoryRemoved
                                        ? JournalEntry::Kind::DirectoryMade
                                        : JournalEntry::Kind::LinkMade;
    // The range stops before the removal, so something made at the path afterwards does not count:
    // for a link removed and then made anew, both entries are undone. Paths are compared as exact
    // text.
    return std::any_of(entries.begin(), removal, [&](const JournalEntry& earlier) {
        return earlier.kind == made && earlier.path == removal->path;
    });
}

}  // namespace

void UndoJournal(const std::vector<JournalEntry>& entries, ChangeContext& context) {
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const bool removal = entry->kind == JournalEntry::Kind::DirectoryRemoved ||
                             entry->kind == JournalEntry::Kind::LinkRemoved;
        // base() of a reverse iterator points one past its entry, so prev gives the forward
        // iterator to the same one: for entry 1, base() is at 2 and prev at 1. If entry 0 made a
        // directory and entry 1 removed it, entry 1 is skipped here and entry 0 then finds the
        // path free and does nothing.
        if (removal && MadeBefore(entries, std::prev(entry.base())))
            continue;
        switch (entry->kind) {
        case JournalEntry::Kind::LinkMade:
            UndoLinkMade(*entry, context);
            break;
        case JournalEntry::Kind::EarlierLinkKept:
            UndoEarlierLinkKept(*entry, context);
            break;
        case JournalEntry::Kind::DirectoryMade:
            UndoDirectoryMade(*entry, context);
            break;
        case JournalEntry::Kind::LinkRemoved:
            UndoLinkRemoved(*entry, context);
            break;
        case JournalEntry::Kind::DirectoryRemoved:
            UndoDirectoryRemoved(*entry, context);
            break;
        case JournalEntry::Kind::RecordReplaced:
            UndoRecordReplaced(*entry, context);
            break;
        }
    }
}

void CommitJournal(const std::vector<JournalEntry>& entries, ChangeContext& context) {
    for (const JournalEntry& entry : entries) {
        // A kept copy that was never moved aside, or was put back or removed during the run, fails
        // the target test and is passed over without a line.
        if (entry.kind != JournalEntry::Kind::EarlierLinkKept ||
            !LinkPointsAt(entry.keptPath, entry.target))
            continue;
        context.session.Log(L"Commit: removing the earlier link kept at " + entry.keptPath);
        // No climbing here: the kept name lies beside the link's own path, so the directories
        // above it are also those of the link that replaced it.
        RemoveLinkAtFullPath(entry.keptPath, context, Climb::None);
    }
}

}  // namespace linkops
