#include "StagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaline {
namespace {

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a new file gets: rw for all, less the process's umask.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

StagedFile::~StagedFile() {
    if (!path_.empty())
        std::remove(path_.c_str());
}

bool StagedFile::Create(const std::string& destination, std::string& error) {
    destination_ = destination;
    std::string pattern = FolderOf(destination) + "/." + NameOf(destination) + ".XXXXXX";
    const int descriptor = mkstemp(&pattern[0]);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    close(descriptor);
    path_ = pattern;
    return true;
}

bool StagedFile::PutInPlace(std::string& error) {
    struct stat status;
    const mode_t mode =
        stat(destination_.c_str(), &status) == 0 ? (status.st_mode & 07777) : NewFileMode();
    // On the disk before it takes the destination's name: a crash then
    // leaves the old file or the new one, never a name without its data.
    const int descriptor = open(path_.c_str(), O_RDONLY);
    const bool synced = descriptor >= 0 && fsync(descriptor) == 0;
    if (descriptor >= 0)
        close(descriptor);
    if (!synced || chmod(path_.c_str(), mode) != 0 ||
        rename(path_.c_str(), destination_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    path_.clear();
    return true;
}

}  // namespace tessaline
