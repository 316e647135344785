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

}  // namespace package
