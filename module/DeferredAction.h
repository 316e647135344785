// The frame shared by the deferred actions: read CustomActionData, open the
// link list and hand each entry to the action's operation.
#pragma once

#include "module/LinkEntry.h"
#include "sources/stdInstallLib/Session.h"

// Which attributes an action reads from each entry (and shows in its line).
enum class EntryAttributes {
    LinkAndTarget,  // symlink, target
    All,            // symlink, target, re_target, exclude
};

// What an action does with one entry after its entry line; it logs its own
// outcome line.
using EntryOperation = void (*)(const LinkEntry& entry, const msistd::CSession& session);

// Runs the frame on `session` (its prefix already set). A child of the root
// that is not an element, or an entry that lacks one of the attributes the
// action reads, is skipped with one "Failed: " line naming what is missing;
// the walk goes on with the next child. The hidden values the list carries
// are hidden in `session` before the list is logged.
void RunDeferredAction(msistd::CSession& session, EntryAttributes attributes,
                       EntryOperation operation);
