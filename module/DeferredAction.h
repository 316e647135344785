// The frame shared by the deferred actions: read CustomActionData, open the
// link list, learn the action's part of the script, and in the script itself
// hand each entry to the action's operation, with the run's journal and the
// product's record of its links at hand.
#pragma once

#include <vector>

#include "linkops/ChangeContext.h"
#include "module/EntryOutcome.h"
#include "module/LinkEntry.h"
#include "module/LinkRecord.h"
#include "module/RunEnd.h"
#include "module/RunSettings.h"
#include "sources/stdInstallLib/Session.h"

namespace actions {

// What an action's operations work with.
struct EntryWork {
    EntryWork(linkops::ChangeContext& changes, const RunSettings& settings)
        : changes(changes), settings(settings) {}

    linkops::ChangeContext& changes;  // the log, the journal, the climb's limits
    const RunSettings& settings;
    LinkRecord* record = nullptr;  // the product's record; none when not kept
    // The entries whose link stayed because their target directory is there.
    std::vector<LinkEntry> keptEntries;
};

// What an action does with one entry after its entry line. The frame writes
// the outcome line from what it answers, and remembers or forgets the link.
using EntryOperation = EntryOutcome (*)(const LinkEntry& entry, EntryWork& work);
// What an action does once every entry was handled; may be none.
using FinishOperation = void (*)(EntryWork& work);

struct DeferredActionKind {
    JournalRole journal;     // the journal it writes in the script
    JournalRole rollbackOf;  // the journal it undoes run as a rollback action
    // The attributes the action reads of each entry, in the order it reads
    // them; its entry line shows them in that order.
    std::vector<LinkEntryAttribute> attributes;
    EntryOperation operation;
    FinishOperation finish;
};

// Runs the frame of `kind` on `session` (its prefix already set). Run as a
// rollback action it undoes the journal `kind.rollbackOf` of this run, run as
// a commit action it closes the run (RunEnd.h); in the script it walks the
// entries. A child of the root that is not an element, or an entry that
// lacks one of the attributes the action reads, is skipped with one
// "Failed: " line naming what is missing; the walk goes on with the next
// child. The hidden values the list carries are hidden in `session` before
// the list is logged.
void RunDeferredAction(msistd::CSession& session, const DeferredActionKind& kind);

// Logs the outcome line of `outcome` for `entry`, and keeps the product's
// record of the link as the outcome leaves it.
void ReportOutcome(const LinkEntry& entry, const EntryOutcome& outcome, EntryWork& work);

// The line that opens the lines of an entry: `start`, then each attribute
// read as its name and value ("Processing: symlink = ..., target = ...").
std::wstring EntryLine(const LinkEntry& entry, const std::vector<LinkEntryAttribute>& attributes,
                       const wchar_t* start = L"Processing: ");

// Sets the climb of emptied directories above `linkPath` to stop where the
// product's record says the link's path stood before the product made it.
void UseLimitsOf(const std::wstring& linkPath, EntryWork& work);

}  // namespace actions
