// `check` on the Tessaline table's definition: the columns ScanTable reads,
// and the _Validation rows that let validators accept a custom table.
#pragma once

#include "Finding.h"
#include "PackageView.h"

namespace tessaline {

// False when ScanTable cannot read the table at all (no table, a column
// missing): its rows are not worth checking then.
bool CheckTableDefinition(const PackageView& package, Findings& findings);

}  // namespace tessaline
