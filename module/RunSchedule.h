// What ScanTable finds out about the run it schedules, for the deferred
// actions (RunSettings.h): a new run key, whether a rollback and a commit
// can come, the product's keys, and the installing user's folders.
#pragma once

#include <string>
#include <vector>

#include "module/RunSettings.h"
#include "sources/stdInstallLib/Database.h"
#include "sources/stdInstallLib/Session.h"

namespace actions {

// The settings of the run `session` schedules with the links at
// `linkPaths`; `database` is the package's. A run key that cannot be had is
// logged and left empty: the run's links are then not journaled.
RunSettings ScheduledRunSettings(const msistd::CSession& session, const msistd::CDatabase& database,
                                 const std::vector<std::wstring>& linkPaths);

// The commit action the recipe sequences: a deferred action of this name
// gets the link list too, and runs any export as the run's commit.
inline constexpr const wchar_t* CommitActionName = L"CreateSymbolicLinksCommit";

}  // namespace actions
