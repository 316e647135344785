// What a run journal's entries mean once the run's fate is known: a rollback
// undoes them, the last first; a commit removes the earlier links kept aside.
// Each step acts only where the tree is still as the journaled change left
// it, so that nothing the run did not touch is touched, and goes to the log.
#pragma once

#include <vector>

#include "linkops/ChangeContext.h"
#include "linkops/RunJournal.h"

namespace linkops {

// The lines that open the undoing of a link made, and of a link removed.
inline constexpr const wchar_t* UndoLinkMadeLine = L"Rollback: removing the link this run made: ";
inline constexpr const wchar_t* UndoLinkRemovedLine =
    L"Rollback: making again the link this run removed: ";

// Undoes `entries`, the last first:
// - a link the run made is removed while it still points where it was made
//   to point, with the directories its removal leaves empty below the level
//   of its path that stood when the run was scheduled;
// - an earlier link the run kept aside goes back while its kept copy is
//   still that link and nothing stands at its place;
// - a directory the run made is removed while it is empty;
// - a link the run removed is made again, as it was, where nothing stands;
// - a directory the run removed is made again where it is missing;
// - a record file the run replaced gets back what it held (or goes, when
//   there was none);
// and what the run made and then removed again is left as it is.
// Run with administrator rights, no step follows a link that an ordinary
// user could have made (RedirectionCheck.h). Nothing is journaled.
void UndoJournal(const std::vector<JournalEntry>& entries, ChangeContext& context);

// The installation committed: each earlier link the run kept aside is
// removed while its kept copy is still that link.
void CommitJournal(const std::vector<JournalEntry>& entries, ChangeContext& context);

}  // namespace linkops
