// The two changes of the tree that more than one call makes: taking an
// entry away and renaming one, each on an entry found by descriptor and
// name (FileSystemPaths.h), never through a path the host would resolve.
// Each answers a Windows error code, ERROR_SUCCESS when done.
#pragma once

#include <string>
#include <vector>

#include "FileSystemEntries.h"
#include "FileSystemPaths.h"

namespace standin {

// Removes the entry `name` of `directory`, of kind `kind` (a directory must
// be empty: ERROR_DIR_NOT_EMPTY), and what a test planted on it
// (`posixPath`).
DWORD RemoveAt(int directory, const std::string& name, EntryKind kind,
               const std::string& posixPath);

// Renames `from` (the entry at `fromNames` on `volume`, in `fromDirectory`)
// to `toName` in `toDirectory` (at `toNames`), replacing what stands there
// only when `replace`. A link that Windows holds as absolute leads where it
// led from its new place too; what a test planted moves with the entry.
DWORD RenameAt(int fromDirectory, const Volume& volume, const std::vector<std::string>& fromNames,
               int toDirectory, const std::vector<std::string>& toNames, bool replace);

}  // namespace standin
