// The plain loops the link actions are measured against: the same system
// calls the library makes for one entry, in the same order, with no log, no
// link list and no session. The actions run elevated, so the loops read the
// token and the levels of each link path as the library does before it
// follows them. Like the library, they read each path at its full path
// (GetFullPathNameW) and pass its long-path form, and they remove a link and
// each emptied directory through a handle (CreateFileW,
// GetFileInformationByHandleEx, SetFileInformationByHandle, CloseHandle).
// The calls that only make log text (FormatMessageW and LocalFree for the
// return-code lines) are the log's and are left out.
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
// the handle calls and reads the last error; then climbs the directories
// left empty: the standard folders' environment variables each must not be
// (GetEnvironmentVariableW), and the handle calls. True when the link went.
bool PlainRemoveLink(const LinkPair& pair);

// What an elevated action reads before it lists `directory` (the target
// search): the token and each level of the directory's full path.
void PlainListingCheck(const std::wstring& directory);

// What an elevated action reads of a directory it may take as a new target
// (or of a reparse point on a path): its owner, from the entry itself.
void PlainOwnerCheck(const std::wstring& path);

}  // namespace bench
