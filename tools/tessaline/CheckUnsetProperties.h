// `check` on the properties the rows' conditions read: each should be one
// the package or the installer sets.
#pragma once

#include <vector>

#include "Finding.h"
#include "LinkTable.h"
#include "PackageView.h"

namespace tessaline {

// A condition that reads a property that neither the package (its Property
// table, Directory table, type 51 and 35 actions, AppSearch and Upgrade
// rows) nor the installer sets: a misspelt name, or one only a command line
// gives, which a removal may not give again.
void CheckUnsetProperties(const PackageView& package, const std::vector<LinkTableRow>& rows,
                          Findings& findings);

}  // namespace tessaline
