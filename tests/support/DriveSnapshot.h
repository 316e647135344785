// What stands on a test drive at one moment, links not followed: the one
// walk behind the trees the sweep compares and the simulator's tests show.
// Header-only, for every test area.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/posix/FileSystemEntries.h"
#include "platform/posix/FileSystemStandIn.h"

namespace testsupport {

struct DriveEntry {
    // File, Directory, FileLink or DirectoryLink.
    standin::EntryKind kind = standin::EntryKind::File;
    // For a link, what it points to: from the drive's root ("apps/App 1.10")
    // when it points into the drive (`targetOnDrive`), else as it stands.
    std::string target;
    bool targetOnDrive = false;
};

// Every entry below `root`, keyed by its path from there with forward
// slashes ("links/app").
using DriveSnapshot = std::map<std::string, DriveEntry>;

inline DriveSnapshot SnapshotDrive(const std::string& root) {
    namespace fs = std::filesystem;
    // Targets are written as the system resolved the drive's path, which
    // may differ from `root` by the links above it.
    std::error_code error;
    const std::string canonical = fs::canonical(root, error).string();
    DriveSnapshot snapshot;
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        struct stat status;
        if (lstat(path.c_str(), &status) != 0)
            continue;
        DriveEntry entry;
        if (S_ISLNK(status.st_mode)) {
            entry.kind = standin::InspectEntry(path).kind == standin::EntryKind::DirectoryLink
                             ? standin::EntryKind::DirectoryLink
                             : standin::EntryKind::FileLink;
            entry.target = standin::SymbolicLinkTarget(path);
            for (const std::string& prefix : {root + "/", canonical + "/"}) {
                if (!entry.targetOnDrive && entry.target.compare(0, prefix.size(), prefix) == 0) {
                    entry.target = entry.target.substr(prefix.size());
                    entry.targetOnDrive = true;
                }
            }
        } else if (S_ISDIR(status.st_mode)) {
            entry.kind = standin::EntryKind::Directory;
        }
        snapshot[path.substr(root.size() + 1)] = entry;
    }
    return snapshot;
}

}  // namespace testsupport
