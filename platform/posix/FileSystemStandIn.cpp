#include "FileSystemStandIn.h"

namespace standin {

void ResetFileSystemStandIn() {
    UnmapAllDrives();
    ClearReparseTags();
    SetSymbolicLinkPrivilege(true);
    SetSymbolicLinkCreationStubbed(false);
    SetSymbolicLinksAvailable(true);
    SetWindowsVersion(6, 1);
}

}  // namespace standin
