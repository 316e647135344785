/*
 * Restores the starting state through the setters and clearers that own it, holding none itself.
 */
#include "FileSystemStandIn.h"

#include "FileSystemNameIndex.h"
#include "FullPathName.h"

namespace standin {

void ResetFileSystemStandIn() {
    UnmapAllDrives();
    SetCurrentDirectoryPath(std::wstring());
    ForgetNameIndexes();
    ClearReparseTags();
    ClearOwners();
    SetActionElevated(true);
    SetSymbolicLinkPrivilege(true);
    SetSymbolicLinkCreationStubbed(false);
    SetSymbolicLinksAvailable(true);
    // The omitted service pack numbers default to 0, which replaces any set earlier.
    SetWindowsVersion(6, 1);
}

}  // namespace standin
