// `check` on the installation context a package asks for: per user, the
// deferred actions run as the user, who cannot make symbolic links.
#pragma once

#include "Finding.h"
#include "PackageView.h"

namespace tessaline {

void CheckInstallContext(const PackageView& package, Findings& findings);

}  // namespace tessaline
