// Finding a new target for a link whose target has vanished: the newest
// directory beside the old target that no exclude item names.
#pragma once

#include <string>
#include <vector>

#include "sources/stdInstallLib/Session.h"

namespace linkops {

// The new target for the link at `linkPath` whose target `oldTarget` is gone:
// the version-newest directory in the old target's directory (of its full
// path, PathHelpers.h) whose name contains none of the "|"-separated items
// of `exclude` nor the link's own name; empty when none remains. One
// trailing separator of either path is ignored. A relative old target is
// looked for from the link's directory, and the new target is written
// relative in the same way; an absolute one is written as the system reads
// it. Run with administrator rights, it lists no directory reached through
// a link that an ordinary user could have made (RedirectionCheck.h), and
// takes only directories that SYSTEM, Administrators or TrustedInstaller
// own. Every decision goes to `session`'s log; nothing is changed.
std::wstring SearchNewTarget(const std::wstring& linkPath, const std::wstring& oldTarget,
                             const std::wstring& exclude, const msistd::CSession& session);

// The names of the directories directly in `searchDirectory` (a full path,
// no trailing backslash) that contain none of `excludeItems`, in listing
// order; with `trustedOnly`, only those that SYSTEM, Administrators or
// TrustedInstaller own (a skipped one gets its own line). Files and reparse
// points are passed over; a listing that ends in an error keeps the names
// gathered before it.
std::vector<std::wstring> FindDirectories(const std::wstring& searchDirectory,
                                          const std::vector<std::wstring>& excludeItems,
                                          bool trustedOnly, const msistd::CSession& session);

}  // namespace linkops
