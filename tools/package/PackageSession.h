// The properties a package's session holds when the tools look at it: the
// Property table, the kind of run, the caller's own, the standard folders, and
// the Directory table resolved as CostFinalize leaves it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "InstallerProperties.h"
#include "platform/Platform.h"

namespace package {

enum class Mode { Install, Uninstall, Repair };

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

// Sets the property of every directory of the Directory table that can be
// placed; answers one line for each that cannot (a missing parent, a cycle).
std::vector<std::wstring> ResolveDirectoryProperties(MSIHANDLE database, MSIHANDLE session);

}  // namespace package
