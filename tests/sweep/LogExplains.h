// Whether a run's log explains what the run did: to the tree, for the
// deferred actions; to the seven properties, for ScanTable.
#pragma once

#include <string>
#include <vector>

#include "tests/support/LinkListText.h"
#include "tests/sweep/ActionRun.h"

namespace sweep {

using testsupport::ListEntry;

// The problems found in `run` of a deferred action with `prefix` over
// `entries`, against `clean` (the same scenario without a fault). Each entry
// owns its link path and the directories above it; every change to the tree
// must lie in what an entry owns, and:
// - an entry whose lines hold a "Failed: " line may have left anything;
// - "Success: link is created" means a link at its path to its target (or
//   to the new target its lines name);
// - "Success: link is removed" means nothing at its path, and directories
//   above it gone only with a "Remove Path: removed directory: " line;
// - otherwise what it owns is as before the run or as after the clean run:
//   never a link half made.
// `lostLine`: the fault may have cost the log a line (it hit the logging
// path); what the entry owns may then also be as the clean run left it.
std::vector<std::string> TreeProblems(const RunOutcome& run, const RunOutcome& clean,
                                      const std::wstring& prefix,
                                      const std::vector<ListEntry>& entries, bool lostLine);

// The problems found in a run of ScanTable: the properties that are set hold
// one text, the text its "output XML: " line shows, with one entry for each
// row the log accepts; a property left unset has its write failure reported.
std::vector<std::string> PropertyProblems(const RunOutcome& run, const std::wstring& prefix,
                                          bool lostLine);

}  // namespace sweep
