// The properties a package's session holds when the tools look at it: the
// Property table, the kind of run, the caller's own, the installer's own and
// the standard folders (InstallerSteps.h places the Directory table).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "InstallerProperties.h"
#include "platform/Platform.h"

namespace package {

enum class Mode { Install, Uninstall, Repair };

// Whether a value of REMOVE asks for a removal of the whole product ("ALL",
// in any case).
bool IsRemoveAll(const std::wstring& remove);

using PropertyList = std::vector<std::pair<std::wstring, std::wstring>>;

// Property table, then the mode's properties (Installed=1 for a removal or a
// repair, REMOVE=ALL or REINSTALL=ALL), then `properties` in order; then
// ALLUSERS settles the installation context, the installer sets its own
// properties for `installer` (those `properties` gave keep their value), and
// the standard folders of that context that are still unset. Answers the
// context.
InstallContext SetPackageProperties(MSIHANDLE database, MSIHANDLE session, Mode mode,
                                    const PropertyList& properties,
                                    const InstallerSettings& installer = InstallerSettings());

}  // namespace package
