#include "FileSystemStandIn.h"

namespace standin {

void ResetFileSystemStandIn() {
    UnmapAllDrives();
    ClearReparseTags();
    ClearOwners();
    SetActionElevated(true);
    SetSymbolicLinkPrivilege(true);
    SetSymbolicLinkCreationStubbed(false);
    SetSymbolicLinksAvailable(true);
    SetWindowsVersion(6, 1);
}

}  // namespace standin
