// `check` on the DLL the package carries for the library's actions: a DLL
// the installer can load in this package, exporting the four actions, and
// not older than this tool.
#pragma once

#include "Finding.h"
#include "PackageView.h"

namespace tessaline {

void CheckLibraryDll(const PackageView& package, Findings& findings);

}  // namespace tessaline
