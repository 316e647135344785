// Windows paths as the file-system stand-in finds them in the POSIX tree.
//
// A path is first made full as the system makes it (FullPathName.h); its
// volume root (a drive letter or "\\server\share") names a mapped POSIX
// directory (FileSystemStandIn.h), its names are then looked up one level at
// a time, each as Windows matches names (case ignored, FileSystemNameIndex.h),
// each level opened by descriptor without following a POSIX link. A
// symbolic link on the way is followed as Windows follows one, read from its
// stored text (FileSystemEntries.h) and never above its volume's root, and a
// link to a place no mapped volume holds leads nowhere. So no path, and no
// link however it was made, reaches outside the mapped directories, and a
// level swapped for a link while a call runs is never followed by the
// system behind the stand-in's back.
#pragma once

#include <string>
#include <vector>

#include "FileSystemEntries.h"
#include "WinTypes.h"

namespace standin {

// An open POSIX descriptor, closed when its owner goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// A mapped volume: how Windows paths name it and the directory behind it.
struct Volume {
    std::wstring key;       // "C:" or "\\SERVER\SHARE", upper-cased
    std::string directory;  // its POSIX directory
};

// Where a Windows path leads in the tree.
struct FoundPath {
    Volume volume;
    // The names from the volume's root to the path's last one, as the tree
    // spells them, links on the way already followed; the last (and, when
    // a level was missing, those below it) as written.
    std::vector<std::string> names;
    Descriptor parent;  // the directory that holds the last name (the root itself for the root)
    bool driveRoot = false;          // the path names its volume's root
    bool trailingSeparator = false;  // the path ended in a separator after a name
    Entry entry;                     // what stands at the last name (a Missing kind when nothing)

    // The POSIX path of the last name (of the root for the root).
    std::string Posix() const;
    // The last name as the directory spells it; "." for the root.
    const char* Name() const;
};

enum class LastLink {
    Kept,      // a link at the last name is the entry itself
    Followed,  // a link at the last name is followed, as a listing follows one
};

// Finds `windowsPath`. ERROR_SUCCESS when the directory of its last name was
// found, whether the last name stands there or not (`found.entry`); else the
// error the system gives: ERROR_PATH_NOT_FOUND for a path on no mapped
// volume, a relative one, or one whose directory is missing or is no
// directory; ERROR_FILENAME_EXCED_RANGE for a POSIX path longer than the host
// takes; ERROR_CANT_RESOLVE_FILENAME for links that lead on more than 63
// times; ERROR_INVALID_NAME for a "\\?\" path holding a name Windows refuses
// ("." , "..", "/"). `found` names as much as was found.
DWORD FindPath(const std::wstring& windowsPath, FoundPath& found, LastLink last = LastLink::Kept);

// The opening of a call on one path: the fault check (Kernel32Errors.h),
// then FindPath. False, with the last error set, when the call fails.
bool StartPathCall(const char* function, DWORD usualCode, LPCWSTR windowsPath, FoundPath& found,
                   LastLink last = LastLink::Kept);

// Where the link stored as `storedText` at `linkDirectory` (a volume and the
// names of the link's directory) leads: the volume and names; false when it
// leads off every mapped volume, or to a name Windows cannot hold.
bool LinkDestination(const Volume& volume, const std::vector<std::string>& linkDirectory,
                     const std::string& storedText, Volume& destination,
                     std::vector<std::string>& names);

// Spells `names` (from `volume`'s root) as the tree spells them, as far as
// they stand there as real directories (and the last, whatever it is), so
// that the host, whose names are case-sensitive, finds them too.
void SpellAsTheTree(const Volume& volume, std::vector<std::string>& names);

// Whether a link stored as `storedText` at `linkDirectory` leads to a
// directory, links on the way followed as Windows follows them.
bool LeadsToDirectory(const Volume& volume, const std::vector<std::string>& linkDirectory,
                      const std::string& storedText);

// What stands at `name` in the directory `directory` of the found path's
// volume, at `directoryNames`: the entry, with the kind of a link that
// carries no mark of its kind read from where it leads.
Entry InspectAt(int directory, const std::string& name, const Volume& volume,
                const std::vector<std::string>& directoryNames);

// The Windows path of a POSIX path inside a mapped volume ("<dir of C>/a/b"
// -> "C:\a\b"; a share by its upper-cased name); empty when no mapped volume
// holds it.
std::wstring WindowsPathOf(const std::string& posixPath);

// The volume whose directory holds `posixPath` (the longest match); false
// with none. `names` gets the rest of the path, name by name.
bool VolumeHolding(const std::string& posixPath, Volume& volume, std::vector<std::string>& names);

// The mapped volume and the names of `windowsPath` made full, by its text
// alone (nothing is looked up); an error as FindPath gives it for a path
// that names no mapped volume, is relative or holds a name Windows refuses.
DWORD SplitWindowsPath(const std::wstring& windowsPath, Volume& volume,
                       std::vector<std::string>& names, bool& trailingSeparator);

// The drive letter a Windows path starts with ("C:...", "\\?\C:..."), or 0.
wchar_t DriveLetterOf(const std::wstring& windowsPath);

// The volume root a Windows path starts with, as written ("C:", "\\srv\share",
// "\\?\UNC\srv\share"); empty when it has none.
std::wstring VolumeRootOf(const std::wstring& windowsPath);

// Whether a Windows path names its volume root: "C:\...", "\\server\share...".
bool IsAbsoluteWindowsPath(const std::wstring& windowsPath);

// The POSIX directory that drive `letter` is mapped to, or empty.
std::string MappedDirectory(wchar_t letter);

// Appends the names of the POSIX text `path` ("/"-separated) to `names`,
// "." dropped and ".." taking the name before it, never above `names`'
// start.
void AppendPosixNames(const std::string& path, std::vector<std::string>& names);

// The POSIX path less its last name ("/a/b" -> "/a", "/a" -> "/").
std::string PosixParent(const std::string& posixPath);

}  // namespace standin
