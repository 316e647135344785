// The installer's standard folder properties, for the user "User". The tools
// set the ones a package or the command line has not set.
#pragma once

#include <vector>

namespace package {

struct StandardFolder {
    const wchar_t* property;
    const wchar_t* path;  // ends with a backslash
};

// What decides the standard folders' values (documented under ALLUSERS,
// "Single Package Authoring" and each folder's property).
struct FolderContext {
    bool x64Windows = true;
    bool perMachine = true;  // the all-users Start menu, desktop and templates
    // A per-user installation that ALLUSERS=2 and MSIINSTALLPERUSER=1 chose
    // (Windows 7 and later): the program folders lie in the user's profile.
    bool perUserPrograms = false;
};

// The folders in `context`, ROOTDRIVE first (the root of TARGETDIR when
// nothing else places it). On 32-bit Windows the 64-bit ones are not set.
std::vector<StandardFolder> StandardFolders(const FolderContext& context);
// Those of a per-machine installation on 64-bit Windows, the default.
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
