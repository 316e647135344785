/*
 * Turns UTF-8 paths into file-system paths and keeps a scratch folder for as long as its object
 * lives.
 */
#include "LocalFile.h"

#include <random>
#include <system_error>

namespace package {

std::filesystem::path LocalPath(const std::string& path) {
    return std::filesystem::u8path(path);
}

bool IsRegularFile(const std::string& path) {
    std::error_code ignored;
    // With an error code a missing or unreadable path answers false and does not throw.
    return std::filesystem::is_regular_file(LocalPath(path), ignored);
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    // Random names keep runs side by side apart.
    std::random_device seed;
    std::mt19937_64 numbers(seed());
    // create_directory answers false for a name that is taken: another try.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            temporary / LocalPath(prefix + "." + std::to_string(numbers()));
        // Only a folder created by this very call is taken, so the destructor never removes one
        // that was already there.
        if (std::filesystem::create_directory(folder, error) && !error) {
            // As mkdtemp makes it: the owner's alone.
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            path_ = folder.u8string();
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    // A destructor must not throw, so a failed removal is ignored.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(LocalPath(path_), ignored);
}

}  // namespace package
