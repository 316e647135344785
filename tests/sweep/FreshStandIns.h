// Puts the stand-ins in the state every action run starts from: no planned
// fault, no captured debug output, a Windows that has symbolic links and the
// privilege to make them, an elevated action, no planted owner, and no
// current session. Header-only, so that the
// robustness tests share it too.
#pragma once

#include "platform/posix/DebugOutput.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "sources/stdInstallLib/CallCheck.h"

namespace sessionreading {

inline void ResetStandIns() {
    standin::ClearFaults();
    standin::ClearDebugOutput();
    standin::SetWindowsVersion(6, 1);
    standin::SetSymbolicLinkPrivilege(true);
    standin::SetSymbolicLinksAvailable(true);
    standin::SetActionElevated(true);
    standin::ClearOwners();
    msistd::CurrentSessionHandle = 0;
}

}  // namespace sessionreading
