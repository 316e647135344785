// Removing one symbolic link and the directories its removal leaves empty.
#pragma once

#include <string>

#include "sources/stdInstallLib/Session.h"

namespace linkops {

// Removes the symbolic link at `linkPath` (the link, never its target), then
// the directories left empty above it. The path is read as the system reads
// it (its full path, logged where it differs); the link is removed through
// a handle that opened it and found it a link, so a name swapped for a real
// file or directory in between is never removed. True when the link was
// removed or nothing was at the path; false when the removal failed, the
// path holds a real file or directory, which is left untouched, or (run with
// administrator rights) the link is, or is reached through, a link that an
// ordinary user could have made (RedirectionCheck.h). Every step goes to
// `session`'s log.
bool RemoveLink(const std::wstring& linkPath, const msistd::CSession& session);

// RemoveLink for a path that is a full path already, such as a name made
// beside one (it is not made full once more, which could change it).
bool RemoveLinkAtFullPath(const std::wstring& fullPath, const msistd::CSession& session);

// Removes `directory` (a full path) when it is an empty directory that is
// no link or junction, drive or share root, nor standard folder, confirmed
// and removed through one handle, and logs it; false, with nothing touched
// and nothing logged, otherwise.
bool RemoveEmptyDirectory(const std::wstring& directory, const msistd::CSession& session);

// Removes `path` (a full path) and then each parent in turn while
// RemoveEmptyDirectory lets it go; stops silently at the first that stays.
void RemoveEmptyDirectories(const std::wstring& path, const msistd::CSession& session);

}  // namespace linkops
