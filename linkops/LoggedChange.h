// A change of the file system and its return-code line, written once: the
// thread's last error is cleared (a success need not clear an older one),
// the change is made, and "<name> return code: " with the system's text of
// the last error it left is logged, after a success as after a failure.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "sources/stdInstallLib/Session.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

// Makes `change` (a callable answering true when done) and logs its line;
// answers what the change answered.
template <typename Change>
[[nodiscard]] bool LoggedChange(const wchar_t* name, const msistd::CSession& session,
                                Change change) {
    SetLastError(ERROR_SUCCESS);
    const bool done = change();
    // Read at once: logging goes through the installer and may change it.
    const DWORD lastError = GetLastError();
    session.Log(std::wstring(name) + L" return code: " + msistd::SystemMessageText(lastError));
    return done;
}

}  // namespace linkops
