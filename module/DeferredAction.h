// The frame shared by the deferred actions: read CustomActionData, open the
// link list and hand each entry to the action's operation.
#pragma once

#include <vector>

#include "linkops/ChangeContext.h"
#include "module/EntryOutcome.h"
#include "module/LinkEntry.h"
#include "sources/stdInstallLib/Session.h"

// What an action does with one entry after its entry line. The frame writes
// the outcome line from what it answers.
using EntryOperation = EntryOutcome (*)(const LinkEntry& entry, linkops::ChangeContext& context);

struct DeferredActionKind {
    // The attributes the action reads of each entry, in the order it reads
    // them; its entry line shows them in that order.
    std::vector<LinkEntryAttribute> attributes;
    EntryOperation operation;
};

// Runs the frame of `kind` on `session` (its prefix already set). A child of
// the root that is not an element, or an entry that lacks one of the
// attributes the action reads, is skipped with one "Failed: " line naming
// what is missing; the walk goes on with the next child.
void RunDeferredAction(const msistd::CSession& session, const DeferredActionKind& kind);
