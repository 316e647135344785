// What a symbolic link (or a junction) points at, read from its reparse
// point through a handle to the link itself: what a journal or a record
// keeps of it, and what tells whether a link still points where it was made
// to point.
#pragma once

#include <string>

namespace linkops {

// The target text of the link at the full path `path`, as it was made (the reparse
// point's print name). False when nothing there is a symbolic link or a
// junction, or it cannot be read; the last error then says why
// (ERROR_NOT_A_REPARSE_POINT for a file or directory that is none).
[[nodiscard]] bool ReadLinkTarget(const std::wstring& path, std::wstring& target);

// Whether a link stands at the full path `path` and points at `target`: its print name,
// or its substitute name less the "\??\" the system puts before an absolute
// one, names the same place as Windows compares paths.
bool LinkPointsAt(const std::wstring& path, const std::wstring& target);

}  // namespace linkops
