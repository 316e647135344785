// `check` on InstallExecuteSequence as a whole: every row names an action.
#pragma once

#include "Finding.h"
#include "PackageView.h"

namespace tessaline {

// A row whose action is neither a standard action nor a row of the
// CustomAction table, as when a CustomAction table was replaced by another.
void CheckSequenceRows(const PackageView& package, Findings& findings);

}  // namespace tessaline
