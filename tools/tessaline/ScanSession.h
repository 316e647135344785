// A session holding the properties ScanTable sees (and the environment the
// simulator gives it): the package's own, the
// kind of run, the caller's, the standard folders, the Directory table as
// CostFinalize resolves it, and what property-setting actions (type 51)
// sequenced before the scan set.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tools/package/PackageSession.h"

namespace tessaline {

enum class DirectoryTiming {
    AtCostFinalize,  // as the installer and tessaline-sim: when the walk reaches it
    First,           // before the walk, whatever the sequence says
};

// Sets the properties on `session` (a session over `database`) by walking the
// sequence up to the first immediate ScanTable action, or through the whole
// sequence when none is sequenced; answers lines about what could not be
// done (a directory that cannot be placed, a condition that does not parse).
// `scanSequenced` tells whether a ScanTable action was met.
std::vector<std::wstring> PrepareScanSession(
    MSIHANDLE database, MSIHANDLE session, package::Mode mode,
    const package::PropertyList& properties, DirectoryTiming timing, bool& scanSequenced,
    const package::InstallerSettings& installer = package::InstallerSettings());

}  // namespace tessaline
