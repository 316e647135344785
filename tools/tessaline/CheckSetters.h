// `check` on the actions that set a property or a directory (types 51 and
// 35) that rows of the Tessaline table read.
#pragma once

#include <vector>

#include "Finding.h"
#include "LinkTable.h"
#include "PackageView.h"

namespace tessaline {

// A setting action sequenced after ScanTable whose property (or directory,
// or a directory below it) a row reads: ScanTable formats the old value.
void CheckLateSetters(const PackageView& package, const std::vector<LinkTableRow>& rows,
                      Findings& findings);

}  // namespace tessaline
