// Timing one run of a deferred link action and of its plain loop over the
// same links, each checked to have done every entry.
#pragma once

#include <string>
#include <vector>

#include "bench/LinkWorkload.h"
#include "bench/Stopwatch.h"
#include "platform/Platform.h"

namespace bench {

using DeferredAction = UINT(WINAPI*)(MSIHANDLE);

// Runs `action` on a deferred session whose CustomActionData is the link list
// of `workload`; `log` receives the installer log. Throws unless the log holds
// `successLine` once for every link.
Duration TimeDeferredAction(DeferredAction action, const LinkWorkload& workload,
                            const std::wstring& successLine, std::vector<std::wstring>& log);

// Runs `each` on every link of `workload`. Throws unless it answers true for
// every link; `what` names the loop in that message.
Duration TimePlainLoop(bool (*each)(const LinkPair&), const LinkWorkload& workload,
                       const char* what);

}  // namespace bench
