// Windows paths as the file-system stand-in reads them: a volume root (a
// drive letter or a "\\server\share") that the volume map (FileSystemStandIn.h)
// turns into a POSIX directory, then names
// separated by `\` or `/`. Like Windows, runs of separators count as one and
// "." and ".." are resolved by the text alone, never above the drive's root,
// so no path reaches outside the mapped directory. A trailing separator is
// remembered: Windows accepts it on a directory (or a directory link) only.
#pragma once

#include <string>

#include "WinTypes.h"

namespace standin {

struct ResolvedPath {
    bool mapped = false;             // false: no volume root, relative, or volume not mapped
    std::string posix;               // the POSIX path, never with a trailing slash (but "/")
    bool trailingSeparator = false;  // the Windows path ended in a separator after a name
    bool driveRoot = false;          // names the volume's root ("C:", "C:\", "\\server\share")
};

ResolvedPath ResolveWindowsPath(const std::wstring& windowsPath);

// The Windows path of a POSIX path inside a mapped volume ("<dir of C>/a/b"
// -> "C:\a\b"; a share by its upper-cased name); empty when no mapped volume
// holds it.
std::wstring WindowsPathOf(const std::string& posixPath);

// Resolves the path argument of a kernel32 call; when it names nothing this
// stand-in can reach (null, relative, unmapped drive) sets the last error to
// ERROR_PATH_NOT_FOUND and answers false.
bool ResolveForCall(LPCWSTR windowsPath, ResolvedPath& resolved);

// The opening of a call on one path: the fault check (Kernel32Errors.h),
// then ResolveForCall. False, with the last error set, when the call fails.
bool StartPathCall(const char* function, DWORD usualCode, LPCWSTR windowsPath,
                   ResolvedPath& resolved);

// The drive letter a Windows path starts with ("C:...", "\\?\C:..."), or 0.
wchar_t DriveLetterOf(const std::wstring& windowsPath);

// The volume root a Windows path starts with, as written ("C:", "\\srv\share",
// "\\?\UNC\srv\share"); empty when it has none.
std::wstring VolumeRootOf(const std::wstring& windowsPath);

// The upper-cased key of the volume a Windows path is on ("C:",
// "\\\\SERVER\\SHARE"), alike for every way of writing it; empty for none.
std::wstring VolumeRootKey(const std::wstring& windowsPath);

// Whether a Windows path names its volume root: "C:\...", "\\server\share...".
bool IsAbsoluteWindowsPath(const std::wstring& windowsPath);

// The POSIX directory that drive `letter` is mapped to, or empty.
std::string MappedDirectory(wchar_t letter);

// The Windows error for a failed POSIX call on `path`: a missing name is
// ERROR_FILE_NOT_FOUND when its directory exists and ERROR_PATH_NOT_FOUND when
// the directory is missing too, as Windows tells them apart.
DWORD PathError(int error, const ResolvedPath& path);

// The POSIX path less its last name ("/a/b" -> "/a", "/a" -> "/").
std::string PosixParent(const std::string& posixPath);

}  // namespace standin
