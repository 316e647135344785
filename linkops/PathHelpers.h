// The link operations' one home for Windows path rules: separators, where a
// path's root ends, device and long-path prefixes, and the full path the
// system reads a path as ("File path formats on Windows systems"). Every
// check and operation works on the full path (FullPath) and splits it at
// the backslash only: a full path holds no "/" as a separator, and no "."
// or "..".
#pragma once

#include <string>

#include "sources/stdInstallLib/Session.h"

namespace linkops {

// "\" or "/", the separators of a path that is not made full yet.
bool IsSeparator(wchar_t c);

// A copy of `path` less one trailing "\" or "/" (only one, nothing else changes).
std::wstring StripTrailingSeparator(const std::wstring& path);

// The characters before the last backslash; the whole path when it has none.
// "C:\a" and "C:\" both give "C:", "\a" gives "".
std::wstring ParentPath(const std::wstring& path);

// The characters after the last backslash; the whole path when it has none,
// so a path ending in a backslash gives "".
std::wstring LastPathComponent(const std::wstring& path);

// Whether the system reads `path` without a current directory: a drive and
// its root ("C:\..."), a share ("\\server\share..."), or a device or
// long-path prefix ("\\?\...", "\\.\..."); either slash separates. "C:x",
// "\x" and "x" are read against a current directory, which for the
// installer's custom-action host is usually System32.
bool IsAbsolutePath(const std::wstring& path);

// The path the system reaches through a link at `linkPath` whose target text
// is `target`: an absolute target as it is, a rooted one ("\Apps") on the
// link's own volume, any other relative one from the link's own directory
// (the system resolves a relative link there, never from the current
// directory of whoever made it).
std::wstring ResolveFromLink(const std::wstring& linkPath, const std::wstring& target);

// The drive or share `path` starts with, as written ("C:", "\\server\share",
// "\\?\C:", "\\?\UNC\server\share"); empty when it names none.
std::wstring VolumeRoot(const std::wstring& path);

// Where the levels of `path` start: after its drive or share root, or after
// a device name such as "\\?\Volume{...}" or "\\.\NUL", which is a root too;
// 0 for a path without one.
std::wstring::size_type RootLength(const std::wstring& path);

// Whether `path` names the root of its volume ("C:", "C:\", "\\server\share\").
bool IsVolumeRoot(const std::wstring& path);

// Whether two full paths name the same place as Windows compares them:
// without regard to case, one trailing backslash of either ignored, and a
// long-path prefix ("\\?\C:\", "\\?\UNC\server\share") the same as the
// plain form.
bool SamePath(const std::wstring& a, const std::wstring& b);

// The full path the system reads `path` as (GetFullPathNameW): "/" read as
// "\", runs of separators as one, "." and ".." resolved without climbing
// above the root, trailing periods and spaces of a name dropped; a "\\?\"
// path as written. False, with the thread's last error, when the system
// cannot make it full.
[[nodiscard]] bool FullPath(const std::wstring& path, std::wstring& full);

// The text that makes the system read exactly the full path `fullPath`,
// without making it full once more (which would drop a trailing period or
// space of its last name, or a period of a name inside): its long-path form
// ("\\?\C:\...", "\\?\UNC\server\share\..."). Every call of the
// link operations on a full path passes this text. A path already in that
// form, or one that names no drive or share, is passed as it is.
std::wstring SystemPath(const std::wstring& fullPath);

// The full path a link at `fullLinkPath` (full) reaches with the target text
// `target`, read as ResolveFromLink reads it; false as FullPath.
[[nodiscard]] bool FullTargetPath(const std::wstring& fullLinkPath, const std::wstring& target,
                                  std::wstring& full);

// Logs the full path of `written` when it differs from the text written:
// "Full path of <written>: <full>". Nothing when they are the same.
void LogFullPath(const std::wstring& written, const std::wstring& full,
                 const msistd::CSession& session);

// Whether `path` lies inside `folder`, below it and not the folder itself,
// compared as SamePath compares.
bool IsBelow(const std::wstring& path, const std::wstring& folder);

}  // namespace linkops
