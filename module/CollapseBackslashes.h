// Tidying of the backslashes in a formatted path.
#pragma once

#include <string>

namespace actions {

// Every run of two or more backslashes becomes one backslash; everything else
// stays as it is (single backslashes, forward slashes, a trailing separator).
// A run at the very start becomes two backslashes instead: it opens a UNC or
// device path (\\server\share, \\?\C:\), which one backslash would turn into
// a path on the current drive. Elsewhere the same result as replacing the
// ECMAScript pattern `\\{2,}` by "\", in one linear pass that needs no stack
// however long a run is.
std::wstring CollapseBackslashes(const std::wstring& text);

}  // namespace actions
