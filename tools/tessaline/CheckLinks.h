// `check` on each row of the Tessaline table: its condition, its paths as
// they format with the package's directories and default properties, and how
// its link path stands to the other rows'.
#pragma once

#include <vector>

#include "Finding.h"
#include "LinkTable.h"
#include "PackageView.h"
#include "platform/Platform.h"

namespace tessaline {

// `session`: a session over the package holding the properties ScanTable
// sees on a first installation.
void CheckLinks(const PackageView& package, MSIHANDLE session,
                const std::vector<LinkTableRow>& rows, Findings& findings);

}  // namespace tessaline
