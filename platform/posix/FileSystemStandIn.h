// The file-system stand-in's own API, for tests and the simulator: the drive
// map from Windows paths to POSIX directories, owners and reparse tags of
// entries, the token the action runs with, the switches that make the system
// lack symbolic links or the privilege to make them, and the version the
// version test answers.
//
// How the stand-in behaves where Linux and Windows differ:
// - Every path is first made full as Windows makes it (FullPathName.h),
//   then found level by level (FileSystemPaths.h): names match as Windows
//   matches them, case ignored, and keep the case they were made with; they
//   are sent to POSIX as UTF-8. Nothing is reached outside the mapped
//   directories: ".." stops at a volume's root, and a symbolic link,
//   whoever made it and whatever its text, is followed as Windows follows
//   one, inside the mapped volumes or nowhere.
// - A symbolic link keeps the kind it was made with in its stored text, and
//   its target as a text the host resolves to the same place, relative on
//   its own volume (FileSystemEntries.h); SymbolicLinkTarget reads the
//   target without the marks.
// - The process has no current directory unless a test sets one
//   (SetCurrentDirectoryPath, FullPathName.h): a relative path then names
//   nothing, and calls on one fail with ERROR_PATH_NOT_FOUND.
// - A POSIX path longer than the host takes (PATH_MAX) is refused with
//   ERROR_FILENAME_EXCED_RANGE, as the host would refuse it.
// - Calls that change the tree (CreateDirectoryW, RemoveDirectoryW,
//   DeleteFileW, CreateSymbolicLinkW) set the last error to ERROR_SUCCESS
//   when they succeed; queries leave it as it was.
// - A drive's root is never removed (ERROR_ACCESS_DENIED), and a path's ".."
//   never climbs above it.
// - Listings come in the order of NTFS (names compared upper-cased), with
//   "." and ".." first except at the root of a drive.
// - Data files (CreateFileW with GENERIC_READ and OPEN_EXISTING,
//   GENERIC_WRITE and CREATE_NEW, or FILE_APPEND_DATA and OPEN_EXISTING;
//   ReadFile, WriteFile, FlushFileBuffers) are POSIX files; a flush forces
//   nothing to the disk.
// - FSCTL_GET_REPARSE_POINT gives a link's target as the drive map reads the
//   POSIX target it keeps ("C:\Apps\App 1.2"), not the text it was made with
//   when that held "." or ".." or "/" (FileSystemReparsePoints.cpp).
// - GetSystemWindowsDirectoryW answers C:\Windows.
#pragma once

#include <cstddef>
#include <string>

namespace standin {

// Maps drive `letter` (case-insensitive) to the POSIX directory `directory`.
void MapDrive(wchar_t letter, const std::string& directory);
// Maps the share `share` ("\\server\share", names case-insensitive) to the
// POSIX directory `directory`; false when `share` names no share.
bool MapShare(const std::wstring& share, const std::string& directory);
// Forgets every mapped drive and share.
void UnmapAllDrives();

// The POSIX path for a Windows path ("C:\a\b" -> "<dir of C>/a/b"), found
// as the calls find it: links on the way followed, names spelt as the tree
// spells them, and what is missing as written. Empty when its drive or
// share is not mapped or the path names no volume root.
std::string ToPosixPath(const std::wstring& windowsPath);

// Where the symbolic link at `posixLinkPath` points, without the marks of
// its stored text: a POSIX path for a target Windows holds as absolute, the
// relative text for a relative one; empty when it is no link.
std::string SymbolicLinkTarget(const std::string& posixLinkPath);

// The same for a link whose stored text `stored` was read already (through a
// handle bound to the link), the link standing at `posixLinkPath`.
std::string LinkTargetOfText(const std::string& stored, const std::string& posixLinkPath);

// Marks the entry at `posixPath` as carrying a reparse point of kind `tag`,
// as a cloud-storage placeholder or a deduplicated file does on Windows: it
// keeps its kind (file or directory) and gains FILE_ATTRIBUTE_REPARSE_POINT.
// On a symbolic link the tag names the link's kind (IO_REPARSE_TAG_MOUNT_POINT
// makes it a junction); links carry IO_REPARSE_TAG_SYMLINK unless told.
// FindFirstFileW gives the tag in dwReserved0; a tag goes with its entry
// when the stand-in removes or renames it.
void SetReparseTag(const std::string& posixPath, unsigned long tag);
void ClearReparseTags();

// The ordinary user (S-1-5-21-1004336348-1177238915-682003330-1001): the
// user of an action token that is not elevated, and the owner a test plants
// with SetOwner on what an ordinary user could have made.
extern const char* const kOrdinaryUserSid;

// Owners, as GetSecurityInfo gives them for a handle from CreateFileW: an
// entry whose POSIX owner is root or the user the stand-in runs as is owned
// by the Administrators group (S-1-5-32-544: what the installer made); any
// other POSIX user's entry by an ordinary user's SID
// (S-1-5-21-1004336348-1177238915-682003330-<uid>). SetOwner plants the
// owner `ownerSid` ("S-1-5-21-...-1001", "S-1-5-18") on the entry at
// `posixPath`, so that no test needs root or chown; like a tag it goes with
// its entry when the stand-in removes or renames it. False, and nothing
// planted, for a text that is no SID.
bool SetOwner(const std::string& posixPath, const std::string& ownerSid);
void ClearOwners();

// The token of the running action: elevated (the default) is the token of
// LocalSystem, as a deferred action that runs without impersonation has;
// not elevated, that of an ordinary user
// (S-1-5-21-1004336348-1177238915-682003330-1001), as an action that runs as
// the user who started the installation has. SetActionToken sets the user's
// SID and the TokenElevation answer apart. The calling thread never
// impersonates: OpenThreadToken fails with ERROR_NO_TOKEN.
void SetActionElevated(bool elevated);
void SetActionToken(const std::string& userSid, bool elevated);

// Without the privilege, CreateSymbolicLinkW fails with
// ERROR_PRIVILEGE_NOT_HELD (1314). Held unless a test says otherwise.
void SetSymbolicLinkPrivilege(bool held);

// Makes CreateSymbolicLinkW behave as Wine 8's does: it reports success and
// makes nothing. Off unless a test says otherwise.
void SetSymbolicLinkCreationStubbed(bool stubbed);

// Whether GetProcAddress finds CreateSymbolicLinkW in kernel32, as on
// Windows 6.0 and later. Available unless a test says otherwise.
void SetSymbolicLinksAvailable(bool available);

// Listings opened by FindFirstFileW and not yet closed by FindClose.
size_t OpenFindHandleCount();

// Handles from CreateFileW, OpenProcessToken and OpenThreadToken not yet
// closed by CloseHandle.
size_t OpenKernelHandleCount();

// The version VerifyVersionInfoW compares with; 6.1 service pack 0.0 unless set.
void SetWindowsVersion(unsigned major, unsigned minor, unsigned servicePackMajor = 0,
                       unsigned servicePackMinor = 0);

// Back to the state at start: no drive or share mapped, no current
// directory, no planted tag or owner, no kept directory names, an elevated
// action, symbolic links available and allowed and made for real, Windows
// 6.1.
void ResetFileSystemStandIn();

}  // namespace standin
