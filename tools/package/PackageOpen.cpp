/*
 * Opens package files, and can first try a read in a child process so that a crash there becomes
 * an error text.
 */
#include "PackageOpen.h"

#include <sys/stat.h>

#include "ChildProcess.h"
#include "platform/posix/InstallerStandIn.h"
#include "sources/stdInstallLib/MsiHandle.h"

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

MSIHANDLE OpenReadPackage(const std::string& path, const std::function<void(MSIHANDLE)>& read,
                          std::string& why) {
    const auto readInChild = [&] {
        // A package that merely fails to open is no crash; the parent's own OpenPackage reports
        // the reason.
        std::string ignored;
        const msistd::CMSIHANDLE database(OpenPackage(path, ignored), true);
        if (database.MsiHandle() != 0)
            read(database.MsiHandle());
    };
    std::string crash;
    if (!SurvivesInChild(readInChild, crash)) {
        why = "damaged: " + crash;
        return 0;
    }
    // The trial handle belonged to the lambda, so the caller needs one opened here.
    return OpenPackage(path, why);
}

}  // namespace package
