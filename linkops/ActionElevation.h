// Whether the running action holds administrator rights.
#pragma once

namespace linkops {

// True when the action's token (the thread's when it impersonates, else the
// process's) is elevated or is the system's own (LocalSystem), as for a
// deferred action that runs without impersonation; false for the token of
// the user who started the installation. A token that cannot be read counts
// as elevated: the answer decides whether links are checked before they are
// followed, and checking is the safe side. Read anew at every call.
bool ActionRunsElevated();

}  // namespace linkops
