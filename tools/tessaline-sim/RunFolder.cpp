#include "RunFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tessalinesim {

namespace fs = std::filesystem;

RunFolder::~RunFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);  // links inside are removed, never followed
    }
}

std::string RunFolder::NewPath(std::string& error) {
    if (path_.empty()) {
        const char* directory = std::getenv("TMPDIR");
        std::string pattern =
            std::string(directory && *directory ? directory : "/tmp") + "/tessaline-sim-XXXXXX";
        if (!mkdtemp(&pattern[0])) {
            error = "cannot make a temporary folder " + pattern + ": " + std::strerror(errno);
            return std::string();
        }
        path_ = pattern;
    }
    return path_ + "/" + std::to_string(++used_);
}

bool MoveEntry(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV) {
        error = std::strerror(errno);
        return false;
    }
    std::error_code failure;
    const fs::file_status status = fs::symlink_status(from, failure);
    if (!failure) {
        if (fs::is_symlink(status)) {
            const fs::path target = fs::read_symlink(from, failure);
            if (!failure) {
                fs::remove(to, failure);
                failure.clear();
                fs::create_symlink(target, to, failure);
            }
        } else {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, failure);
        }
    }
    if (!failure)
        fs::remove(from, failure);
    if (failure) {
        error = failure.message();
        return false;
    }
    return true;
}

}  // namespace tessalinesim
