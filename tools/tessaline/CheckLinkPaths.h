// `check` on what each row's paths name once formatted: text Windows
// refuses or changes, 64-bit folders in a 32-bit package, the package's own
// files and folders, and where a re-targeted link's search would look.
#pragma once

#include <vector>

#include "Finding.h"
#include "LinkTable.h"
#include "PackageView.h"
#include "platform/Platform.h"

namespace tessaline {

// `session`: the session CheckLinks formats with, costing done.
void CheckLinkPaths(const PackageView& package, MSIHANDLE session,
                    const std::vector<LinkTableRow>& rows, Findings& findings);

}  // namespace tessaline
