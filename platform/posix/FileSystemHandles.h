// Handles from CreateFileW: each is bound to the entry it opened (a POSIX
// descriptor of the entry itself, and one of its directory), not to the path
// it was opened by. A name swapped for something else after the open is
// therefore not what a call through the handle reads, deletes or renames.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "FileSystemPaths.h"
#include "KernelObjects.h"

namespace standin {

struct OpenedEntry {
    Descriptor entry;      // the entry itself (O_PATH, a link not followed)
    Descriptor directory;  // the directory that held it when last named
    Volume volume;
    std::vector<std::string> names;  // from the volume's root to its name
    bool volumeRoot = false;
    bool deleted = false;  // taken away through the handle
    DWORD access = 0;      // what the handle was opened for

    std::string Posix() const;
    // Whether the entry still stands at its name (it may have been renamed
    // or replaced behind the handle's back).
    bool StillNamed() const;
};

// The owner's SID text of the entry at `posixPath`, whose status is
// `status`: a planted one, else Administrators for an entry of root or of
// the user the stand-in runs as, else that POSIX user's ordinary SID.
std::string OwnerOf(const std::string& posixPath, const struct stat& status);

// What the handle's entry is now, read through its own descriptor.
Entry EntryOf(const OpenedEntry& opened);

// The entry behind a handle from CreateFileW; null for another handle.
std::shared_ptr<OpenedEntry> OpenedEntryOf(HANDLE handle);

}  // namespace standin
