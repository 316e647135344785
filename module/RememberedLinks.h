// The links a product's record remembers that the run's list no longer holds
// (a condition now false, a property or an environment variable changed, a
// row the new version dropped): taken away at an uninstallation and when a
// new version is installed.
#pragma once

#include "module/DeferredAction.h"

namespace actions {

// Which of the remembered links the run takes.
using RememberedLinkChoice = bool (*)(const RememberedLink& link, const RunSettings& settings);

// Takes each remembered link the list did not hold and `choice` accepts:
// removed, with the directories the product made for it that the removal
// leaves empty, while a link still stands at its path pointing where it was
// made to point; forgotten once it is gone or no longer that link. One that
// cannot be removed stays remembered. Each is logged like an entry.
void TakeUnlistedLinks(EntryWork& work, RememberedLinkChoice choice);

}  // namespace actions
