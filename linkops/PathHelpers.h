// Path helpers shared by the link operations. Only the backslash separates
// path components here; paths are never normalised.
#pragma once

#include <string>

namespace linkops {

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

// Whether `path` names the root of its volume ("C:", "C:\", "\\server\share\").
bool IsVolumeRoot(const std::wstring& path);

// Whether two paths name the same place as Windows compares them: without
// regard to case, one trailing backslash of either ignored.
bool SamePath(const std::wstring& a, const std::wstring& b);

// Whether `path` lies inside `folder`, below it and not the folder itself,
// compared as SamePath compares.
bool IsBelow(const std::wstring& path, const std::wstring& folder);

}  // namespace linkops
