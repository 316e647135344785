// The opening and the safety net every exported action shares.
#pragma once

#include "platform/Platform.h"
#include "sources/stdInstallLib/Session.h"

namespace actions {

// What an action does once its session is ready.
using ActionBody = void (*)(msistd::CSession& session);

// Makes `install` the current session handle, builds the session over it
// (never owning it) with the log prefix `prefix` and runs `body`. No
// exception leaves: one that escapes `body` is logged as one line
// ("Failed: out of memory" for std::bad_alloc, "Failed: unexpected error"
// for any other) and the action ends there. Always ERROR_SUCCESS, so no
// action ever fails the installation.
UINT RunAction(MSIHANDLE install, const wchar_t* prefix, ActionBody body) noexcept;

}  // namespace actions
