// A maintenance pass of a per-machine package that an ordinary user starts
// (tessaline-sim --started-by-user): the installer runs it with elevated
// privileges, passes on only the public properties such a user may set, and
// sets RestrictedUserControl; the user's environment is the simulator's own.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tools/package/PackageSession.h"

namespace tessalinesim {

// The properties of `given` that reach the installation from such a user,
// in order; the names of the others go to `dropped`.
package::PropertyList PropertiesTheUserPasses(MSIHANDLE database,
                                              const package::PropertyList& given,
                                              std::vector<std::wstring>& dropped);

// Sets what the installer sets for such a pass in `session`.
void MarkStartedByUser(MSIHANDLE session);

}  // namespace tessalinesim
