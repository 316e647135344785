// How a run ends for its deferred actions: the run journal each writes, which
// its rollback undoes and the installation's commit closes.
#pragma once

#include <string>

#include "module/RunSettings.h"
#include "sources/stdInstallLib/Session.h"

namespace actions {

// Which deferred action wrote a journal: one journal per action and run.
enum class JournalRole { Creation, Removal, ReTargeting };

// The journal of `role` in the run `runKey`, in `folder`: named after the
// run's key and the role only.
std::wstring JournalPath(const std::wstring& folder, const std::wstring& runKey, JournalRole role);

// The name of the action that writes the journal of `role`, for the log.
const wchar_t* JournalWriter(JournalRole role);

// A rollback: undoes what the journal of `role` in this run says was done,
// the last change first, then removes the journal. Without a journal of
// this run there was nothing done: one line, and nothing changes.
void RollBackRun(const RunSettings& settings, JournalRole role, const msistd::CSession& session);

// The installation committed: removes the earlier links each journal of this
// run kept aside, then the journals.
void CommitRun(const RunSettings& settings, const msistd::CSession& session);

}  // namespace actions
