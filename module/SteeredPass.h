// A maintenance pass (a repair, a modify, a self-repair, an uninstallation)
// that a user without administrator rights started runs the deferred
// actions with the installer's rights, over a list formatted with that
// user's environment and the properties the user may set. Such a pass acts
// only on the links the product's record remembers, as an earlier run made
// them: a row that now formats to another link path or another target is
// logged with both texts and left alone.
#pragma once

#include "module/DeferredAction.h"

namespace actions {

// Whether the run's list may have been steered by the user who started a
// maintenance pass: a first installation makes what its list says.
bool GuardsSteeredPass(const RunSettings& settings);

// Whether the action may act on `entry`: always, unless the pass is guarded;
// then only on a link the record remembers at the entry's path, made from
// the entry's target. A refusal is logged.
bool ActsOnEntry(const LinkEntry& entry, EntryWork& work);

// Once the walk of a guarded pass is over, logs each remembered link its
// list did not name (its row now formats elsewhere): it stays as it is.
void NoteLinksLeftAsMade(EntryWork& work);

}  // namespace actions
