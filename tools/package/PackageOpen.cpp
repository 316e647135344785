#include "PackageOpen.h"

#include <sys/stat.h>

#include "platform/posix/InstallerStandIn.h"

namespace package {

MSIHANDLE OpenPackage(const std::string& path, std::string& why) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        why = "no such file";
        return 0;
    }
    why.clear();
    return standin::OpenDatabase(path, &why);
}

}  // namespace package
