// The plain loops the link actions are measured against: the same system
// calls the library makes for one entry, in the same order, with no log, no
// link list and no session. The actions run elevated, so the loops read the
// token and the levels of each link path as the library does before it
// follows them. The calls that only make log text (FormatMessageW and
// LocalFree for the return-code lines) are the log's and are left out.
#pragma once

#include <string>

#include "bench/LinkWorkload.h"

namespace bench {

// Makes the link of `pair` as CreateLink does when the link path is free:
// reads the target's attributes and the link path's (missing: the last
// error), the token and each existing level of the link path, makes the
// missing parent directories from the topmost down, reads the levels made,
// clears the last error and calls CreateSymbolicLinkW (found through
// GetProcAddress once), reads the last error, then checks that a link stands
// there: its attributes, and its reparse tag from a listing of the path
// itself (FindFirstFileW, FindClose). True when made.
bool PlainCreateLink(const LinkPair& pair);

// Removes the link of `pair` as RemoveLinks does when its target directory is
// gone: reads the target's attributes, the link's and its reparse tag (a
// listing of the path itself), the token and each level of the link path
// (the link's owner too), clears the last error, removes it with
// RemoveDirectoryW or DeleteFileW and reads the last error; then climbs the
// directories left empty: each one's attributes, the standard folders'
// environment variables it must not be (GetEnvironmentVariableW), and
// RemoveDirectoryW. True when the link went.
bool PlainRemoveLink(const LinkPair& pair);

// What an elevated action reads before it lists `directory` (the target
// search): the token and each level of the directory.
void PlainListingCheck(const std::wstring& directory);

}  // namespace bench
