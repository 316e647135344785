// A Windows path made full as GetFullPathNameW makes it ("File path formats
// on Windows systems", Microsoft Learn; installer-facts.md, "Paths as
// Windows reads them"): the one reading of a path that every kernel32
// stand-in applies before it looks at the tree, as the system does before it
// opens anything.
#pragma once

#include <string>

#include "WinTypes.h"

namespace standin {

// The full form of `path`: "/" read as "\", runs of separators as one (but
// the two of a share's start), "." dropped and ".." taking the name before
// it, never above the root ("C:\", "\\server\share", "\\.\device"); a name
// inside the path loses one trailing period (a name of periods only keeps
// them), the last name every trailing period and space, unless the path ends
// in a separator; a reserved device name (CON, NUL, COM1...) as the last
// name, with or without an extension, gives the device ("\\.\NUL"). A "\\?\"
// path is taken as written. A relative, rooted ("\x") or drive-relative
// ("C:x") path is read against the current directory (SetCurrentDirectoryPath),
// a drive other than the current one from its root; without a current
// directory it cannot be made full, but for a bare drive ("C:"), its root. False, with `error`, for
// an empty path (ERROR_INVALID_NAME), a relative path without a current directory
// (ERROR_PATH_NOT_FOUND), or a result longer than 32,767 characters
// (ERROR_FILENAME_EXCED_RANGE).
bool FullWindowsPath(const std::wstring& path, std::wstring& full, DWORD& error);

// The stand-in process's current directory, which a relative path is read
// against; none unless a test sets one (an empty text sets none).
void SetCurrentDirectoryPath(const std::wstring& directory);

}  // namespace standin
