// The installer's standard folder properties, with the values a 32-bit
// package gets on 64-bit Windows for the user "User". The tools set the ones
// a package or the command line has not set.
#pragma once

#include <vector>

namespace package {

struct StandardFolder {
    const wchar_t* property;
    const wchar_t* path;  // ends with a backslash
};

// ROOTDRIVE first: the root of TARGETDIR when nothing else places it.
const std::vector<StandardFolder>& StandardFolders();

// The environment variables that name the same folders on that Windows
// (`property` holds the variable's name; paths end without a backslash, as
// Windows sets them).
const std::vector<StandardFolder>& StandardEnvironment();

// Sets in this process the variables of StandardEnvironment that are not set,
// so that "[%ProgramData]" formats and a removal spares these folders as on
// Windows.
void SetStandardEnvironment();

}  // namespace package
