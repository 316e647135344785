/*
 * Hands out numbered paths in a private folder made on first use, and moves single files or links
 * between open directories. NewPath only names a path; the caller puts something there. MoveEntry
 * deletes the original as its last step, so a copy that fails leaves it in place.
 */
#include "RunFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessalinesim {

namespace fs = std::filesystem;

RunFolder::~RunFolder() {
    if (!path_.empty()) {
        // The error code keeps a failed removal from throwing out of the destructor. Files kept
        // for a rollback go too, so a rollback must be over before this object ends.
        std::error_code ignored;
        fs::remove_all(path_, ignored);  // links inside are removed, never followed
    }
}

std::string RunFolder::NewPath(std::string& error) {
    if (path_.empty()) {
        const char* directory = std::getenv("TMPDIR");
        std::string pattern =
            std::string(directory && *directory ? directory : "/tmp") + "/tessaline-sim-XXXXXX";
        // mkdtemp writes the real name over the X's in place. path_ is set only after success, so
        // a failed call is tried again next time.
        if (!mkdtemp(&pattern[0])) {
            error = "cannot make a temporary folder " + pattern + ": " + std::strerror(errno);
            return std::string();
        }
        path_ = pattern;
    }
    // The counter is raised first and never goes back: the paths end in /1, /2 and so on, and none
    // is given out twice.
    return path_ + "/" + std::to_string(++used_);
}

namespace {

bool Fail(std::string& error) {
    error = std::strerror(errno);
    return false;
}

// Copies the regular file `fromName` of `from` to `toName` of `to`.
bool CopyFile(int from, const std::string& fromName, int to, const std::string& toName,
              std::string& error) {
    const int source = openat(from, fromName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return Fail(error);
    const int copy =
        openat(to, toName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (copy < 0) {
        // The reason is taken before close, which may change errno.
        const bool failed = Fail(error);
        close(source);
        return failed;
    }
    char buffer[65536];
    bool copied = true;
    for (;;) {
        const ssize_t read = ::read(source, buffer, sizeof buffer);
        if (read == 0)
            break;
        if (read < 0 || write(copy, buffer, static_cast<size_t>(read)) != read) {
            copied = Fail(error);
            break;
        }
    }
    close(source);
    // Some file systems report a failed write only on closing, so this result counts too. The copy
    // is closed in either case, but an earlier error keeps its own reason.
    if (close(copy) != 0 && copied)
        copied = Fail(error);
    return copied;
}

}  // namespace

bool MoveEntry(int from, const std::string& fromName, int to, const std::string& toName,
               std::string& error) {
    if (renameat(from, fromName.c_str(), to, toName.c_str()) == 0)
        return true;
    // Only a move between file systems is worth a copy; any other failure would stand in its way
    // as well.
    if (errno != EXDEV)
        return Fail(error);
    struct stat status;
    if (fstatat(from, fromName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Fail(error);
    if (S_ISLNK(status.st_mode)) {
        std::vector<char> text(static_cast<size_t>(status.st_size) + 1);
        const ssize_t length = readlinkat(from, fromName.c_str(), text.data(), text.size());
        if (length < 0)
            return Fail(error);
        // symlinkat does not replace an existing entry, so the name is cleared first. The result
        // is ignored because usually nothing is there, and a real obstacle makes symlinkat fail.
        unlinkat(to, toName.c_str(), 0);
        if (symlinkat(std::string(text.data(), static_cast<size_t>(length)).c_str(), to,
                      toName.c_str()) != 0)
            return Fail(error);
    } else if (!CopyFile(from, fromName, to, toName, error)) {
        return false;
    }
    if (unlinkat(from, fromName.c_str(), 0) != 0)
        return Fail(error);
    return true;
}

}  // namespace tessalinesim
