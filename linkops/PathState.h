// What stands at a path, told apart as the link operations must: a reparse
// point is a link only when it is a symbolic link or a junction (a cloud
// placeholder or a deduplicated file carries one too and is a real file),
// and a path is missing only when the system says it is not found: any other
// failure (access denied, say) leaves it unknown, and an unknown path is
// never taken as missing.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "sources/stdInstallLib/Session.h"

namespace linkops {

enum class PathKind {
    Missing,     // not found: ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND
    Link,        // a symbolic link or a junction
    Real,        // a file or directory, with or without another reparse point
    Unreadable,  // the system could not tell: see `error`
};

struct PathState {
    PathKind kind = PathKind::Missing;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;  // of the path itself, when it exists
    DWORD error = ERROR_SUCCESS;                 // why it is Unreadable

    bool Exists() const { return kind == PathKind::Link || kind == PathKind::Real; }
    // A directory, a link to one, or a directory link whose target is gone.
    bool IsDirectory() const { return Exists() && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// Reads the attributes of `path` (a full path, PathHelpers.h) itself, never
// of what a link there points to, and, for a reparse point, its tag.
PathState InspectPath(const std::wstring& path);

// The state of a path the system could not make full, from the error it
// gave: missing for a path not found, else unreadable.
PathState StateOfFailedPath(DWORD error);

// Logs that what stands at `path` could not be read, with the system's text
// of `error`.
void LogUnreadablePath(const std::wstring& path, DWORD error, const msistd::CSession& session);

// The deepest level above `path` (read as its full path) that exists (or
// cannot be read, and so may well exist): the parent of `path`, or the first
// existing level above it. Empty when none of them does.
std::wstring DeepestExistingLevel(const std::wstring& path);

// What stands where a link at `linkPath` with the target text `target`
// leads (a relative target read from the link's own directory), read at the
// full path of both; an empty target leads nowhere. The log gets the full
// path of the target where it differs from the text (LogFullPath), and says
// so when what stands there cannot be read. `full`, when given, gets that
// full path.
PathState InspectLinkTarget(const std::wstring& linkPath, const std::wstring& target,
                            const msistd::CSession& session, std::wstring* full = nullptr);

// InspectLinkTarget without a line: for a target looked at again.
PathState LinkTargetState(const std::wstring& linkPath, const std::wstring& target);

}  // namespace linkops
