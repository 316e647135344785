// The installer's standard folder properties, with the values a 32-bit
// package gets on 64-bit Windows for the user "User". The simulator sets the
// ones a package or the command line has not set.
#pragma once

#include <vector>

namespace tessalinesim {

struct StandardFolder {
    const wchar_t* property;
    const wchar_t* path;  // ends with a backslash
};

// ROOTDRIVE first: the root of TARGETDIR when nothing else places it.
const std::vector<StandardFolder>& StandardFolders();

// The environment variables that name the same folders on that Windows
// (`property` holds the variable's name; paths end without a backslash, as
// Windows sets them). The simulator sets the ones that are not set, so that
// "[%ProgramData]" formats and a removal spares these folders as on Windows.
const std::vector<StandardFolder>& StandardEnvironment();

}  // namespace tessalinesim
