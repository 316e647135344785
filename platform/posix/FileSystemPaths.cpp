/*
 * Turns Windows paths into places in a POSIX tree, and back. A path is made full, its volume root
 * is looked up in a process-wide map, and the remaining names are walked from the mapped directory
 * through descriptors. A link on the way puts its destination in front of the names still to go,
 * and the walk starts again from the root of the destination's volume. The result holds the
 * parent's descriptor, the names and the state of the last entry; a missing last name is still a
 * success, so callers must look at the entry's error.
 */
#include "FileSystemPaths.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <map>
#include <mutex>

#include "FileSystemNameIndex.h"
#include "FileSystemStandIn.h"
#include "FullPathName.h"
#include "Kernel32Errors.h"
#include "WideText.h"

namespace standin {
namespace {

// Windows follows at most this many reparse points while it opens a path.
constexpr int kMostLinksFollowed = 63;

// Volume roots by their upper-cased text: "C:" for a drive,
// "\\SERVER\SHARE" for a share.
struct VolumeMap {
    // Not recursive: code that holds it must not call MapVolume, MappedVolume, UnmapAllDrives or
    // VolumeHolding, which each take it. Directories are copied out, so it is not held while the
    // tree is read.
    std::mutex lock;
    std::map<std::wstring, std::string> directories;
};

VolumeMap& Volumes() {
    static VolumeMap volumes;
    return volumes;
}

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Folds ASCII letters only, so share names that differ in the case of other letters get different
// keys.
wchar_t Upper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

std::wstring UpperText(const std::wstring& text) {
    std::wstring upper(text);
    for (wchar_t& c : upper)
        c = Upper(c);
    return upper;
}

bool IsLongPathPrefixed(const std::wstring& path) {
    return path.size() >= 4 && path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' &&
           path[3] == L'\\';
}

// The volume root a path starts with: its key in the volume map and where
// the rest of the path begins; false for a path without one. "\\?\C:\..."
// names the same file as "C:\..." and "\\?\UNC\server\share\..." the same as
// "\\server\share\...". Separators: "\" in a "\\?\" path, "\" or "/" else.
bool SplitVolumeRoot(const std::wstring& path, std::wstring& key, size_t& rest) {
    const bool longPath = IsLongPathPrefixed(path);
    auto separator = [longPath](wchar_t c) { return longPath ? c == L'\\' : IsSeparator(c); };
    size_t at = 0;
    bool share = false;
    if (longPath) {
        at = 4;
        // The separator after UNC is required, so "\\?\UNCX\..." is not taken for a share.
        // Stepping over all four characters leaves `at` on the server's first letter.
        if (path.size() >= at + 4 && UpperText(path.substr(at, 3)) == L"UNC" &&
            separator(path[at + 3])) {
            at += 4;
            share = true;
        }
    }
    if (!share && path.size() >= at + 2 && IsDriveLetter(path[at]) && path[at + 1] == L':') {
        // "C:name" is relative to the drive's current directory.
        if (path.size() > at + 2 && !separator(path[at + 2]))
            return false;
        key = std::wstring(1, Upper(path[at])) + L":";
        rest = at + 2;
        return true;
    }
    if (!share) {
        if (longPath || path.size() < 2 || !separator(path[0]) || !separator(path[1]))
            return false;
        at = 2;
    }
    size_t serverEnd = at;
    while (serverEnd < path.size() && !separator(path[serverEnd]))
        ++serverEnd;
    // Both parts must be there: "\\srv" and "\\srv\" name a server but no share, and are refused.
    if (serverEnd == at || serverEnd == path.size())
        return false;
    size_t shareEnd = serverEnd + 1;
    while (shareEnd < path.size() && !separator(path[shareEnd]))
        ++shareEnd;
    if (shareEnd == serverEnd + 1)
        return false;
    key = L"\\\\" + UpperText(path.substr(at, serverEnd - at)) + L"\\" +
          UpperText(path.substr(serverEnd + 1, shareEnd - serverEnd - 1));
    rest = shareEnd;
    return true;
}

// "/srv/c//" becomes "/srv/c", while "/" stays as it is. VolumeHolding relies on this: it expects
// a separator right after the mapped directory's text.
std::string TrimmedDirectory(const std::string& directory) {
    std::string trimmed = directory;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed;
}

void MapVolume(const std::wstring& key, const std::string& directory) {
    VolumeMap& volumes = Volumes();
    std::lock_guard<std::mutex> guard(volumes.lock);
    volumes.directories[key] = TrimmedDirectory(directory);
}

std::string MappedVolume(const std::wstring& key) {
    VolumeMap& volumes = Volumes();
    std::lock_guard<std::mutex> guard(volumes.lock);
    auto found = volumes.directories.find(key);
    return found == volumes.directories.end() ? std::string() : found->second;
}

}  // namespace

// Appends to what `names` already holds, so a relative link can be resolved by passing in its own
// directory. ".." works on the text alone and stops at the root: "a//./b/../c" gives a, c, and
// "../../x" on an empty list gives just x.
void AppendPosixNames(const std::string& path, std::vector<std::string>& names) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
}

// Adds to `names` without clearing it, so the caller passes an empty list.
DWORD SplitWindowsPath(const std::wstring& windowsPath, Volume& volume,
                       std::vector<std::string>& names, bool& trailingSeparator) {
    std::wstring full;
    DWORD error = ERROR_SUCCESS;
    // A path that cannot be made full names nothing; one too long is
    // refused as such.
    if (!FullWindowsPath(windowsPath, full, error))
        return error == ERROR_FILENAME_EXCED_RANGE ? error : ERROR_PATH_NOT_FOUND;
    size_t rest = 0;
    if (!SplitVolumeRoot(full, volume.key, rest))
        return ERROR_PATH_NOT_FOUND;
    volume.directory = MappedVolume(volume.key);
    // A volume mapped to an empty text is the same as one not mapped.
    if (volume.directory.empty())
        return ERROR_PATH_NOT_FOUND;
    const bool longPath = IsLongPathPrefixed(full);
    size_t start = rest;
    trailingSeparator = false;
    while (start < full.size()) {
        size_t end = full.find(L'\\', start);
        if (end == std::wstring::npos)
            end = full.size();
        const std::wstring name = full.substr(start, end - start);
        // A full path holds no "." or ".." but as a name the system refuses;
        // only a "\\?\" path is left as written.
        if (longPath && (name == L"." || name == L".." || name.find(L'/') != std::wstring::npos))
            return kErrorInvalidName;
        if (!name.empty())
            names.push_back(ToUtf8(name));
        // For "C:\a\" the last round ends at index 4, and 4 + 1 is the size, so the flag is set.
        // For "C:\a" the end is the size itself, and for "C:\" there is no name yet, so both leave
        // it false.
        trailingSeparator = end + 1 == full.size() && !names.empty();
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

namespace {

// Each name costs its own length and one separator: "/srv/c" with a and bc gives 6 + 2 + 3 = 11.
// Callers refuse a length equal to PATH_MAX too, because that limit counts the terminating null.
size_t PosixLength(const Volume& volume, const std::vector<std::string>& names) {
    size_t length = volume.directory.size();
    for (const std::string& name : names)
        length += 1 + name.size();
    return length;
}

std::string Joined(const std::vector<std::string>& names, size_t from, size_t to) {
    std::string path;
    for (size_t i = from; i < to; ++i)
        path += (path.empty() ? "" : "/") + names[i];
    return path;
}

// Opens the directories `names` name below `directory` in one call, when
// none of them is a link and each is spelt as written; an invalid
// descriptor otherwise (or where the kernel lacks openat2).
Descriptor OpenPlainLevels(int directory, const std::vector<std::string>& names) {
    open_how how = {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    // A link makes the call fail instead of being followed by the kernel, which knows nothing of
    // mapped volumes. The walk then meets the link itself, counts it and translates its
    // destination.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const std::string path = Joined(names, 0, names.size());
    return Descriptor(
        static_cast<int>(syscall(SYS_openat2, directory, path.c_str(), &how, sizeof how)));
}

// One walk of the tree (FindPath): from a volume's root along `pending`.
class Walk {
public:
    Walk(FoundPath& found, LastLink last) : found(found), last(last) {}

    // Each pass of the outer loop starts at the root of found.volume. It ends with a result or
    // with a link that changes the volume and the pending names. The link count lives outside the
    // loop, so links that lead to each other end in an error after 63.
    DWORD Run(std::deque<std::string> pending) {
        int linksFollowed = 0;
        for (;;) {
            Descriptor directory(
                open(found.volume.directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!directory.Valid())
                return ERROR_PATH_NOT_FOUND;
            found.names.clear();
            if (pending.empty())
                return Root(std::move(directory));
            if (pending.size() > 1) {
                // All levels but the last are tried in one call. If that fails for whatever
                // reason, nothing has been consumed, and the loop below takes the same levels one
                // by one from the root.
                const std::vector<std::string> levels(pending.begin(), pending.end() - 1);
                Descriptor opened = OpenPlainLevels(directory.Get(), levels);
                if (opened.Valid()) {
                    directory = std::move(opened);
                    found.names = levels;
                    pending.erase(pending.begin(), pending.end() - 1);
                }
            }
            bool restart = false;
            while (!pending.empty() && !restart) {
                const bool isLast = pending.size() == 1;
                std::string name;
                // When no spelling fits, the name is kept as written, and the fstatat below
                // supplies the error that decides the outcome.
                if (!FindNameIgnoringCase(directory.Get(), pending.front(), name))
                    name = pending.front();
                struct stat status;
                if (fstatat(directory.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                    const int error = errno;
                    if (isLast)
                        return Last(std::move(directory), name, error);
                    // The names not reached are added as written, so that found.Posix() still
                    // gives the whole place and not just the part that exists. ToPosixPath depends
                    // on this.
                    found.names.insert(found.names.end(), pending.begin(), pending.end());
                    return error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                               : Win32ErrorFromErrno(error);
                }
                if (S_ISLNK(status.st_mode) && (!isLast || last == LastLink::Followed)) {
                    if (++linksFollowed > kMostLinksFollowed)
                        return ERROR_CANT_RESOLVE_FILENAME;
                    std::string text;
                    Volume destination;
                    std::vector<std::string> names;
                    if (!ReadLinkTextAt(directory.Get(), name, text) ||
                        !LinkDestination(found.volume, found.names, text, destination, names)) {
                        // A followed last link without a usable destination is reported as a
                        // missing entry at the link's own name, with the parent kept, and not as a
                        // failed walk.
                        if (isLast)
                            return Last(std::move(directory), name, ENOENT, true);
                        found.names.insert(found.names.end(), pending.begin(), pending.end());
                        return ERROR_PATH_NOT_FOUND;
                    }
                    pending.pop_front();
                    // With "C:\a\link\x" and a link body of "../b", found.names is [a], the
                    // destination becomes [b], and pending becomes [b, x]. The link's own name was
                    // popped just before.
                    pending.insert(pending.begin(), names.begin(), names.end());
                    found.volume = destination;
                    restart = true;
                    continue;
                }
                if (isLast)
                    return Last(std::move(directory), name, 0);
                if (!S_ISDIR(status.st_mode)) {
                    found.names.insert(found.names.end(), pending.begin(), pending.end());
                    return ERROR_PATH_NOT_FOUND;
                }
                // Never through a link: one swapped in since is not followed.
                Descriptor level(openat(directory.Get(), name.c_str(),
                                        O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!level.Valid()) {
                    found.names.insert(found.names.end(), pending.begin(), pending.end());
                    return ERROR_PATH_NOT_FOUND;
                }
                directory = std::move(level);
                found.names.push_back(name);
                pending.pop_front();
            }
            if (!restart)
                return ERROR_SUCCESS;
            // Links can make the path longer than the one FindPath measured, so the limit is
            // tested again after each of them.
            if (PosixLength(found.volume,
                            std::vector<std::string>(pending.begin(), pending.end())) >= PATH_MAX)
                return ERROR_FILENAME_EXCED_RANGE;
        }
    }

private:
    // The root has no parent here, so its own descriptor stands in the parent's place, and Name()
    // answers "." to go with it. A call relative to the parent then reaches the root itself.
    DWORD Root(Descriptor directory) {
        found.driveRoot = true;
        found.trailingSeparator = false;
        if (fstat(directory.Get(), &found.entry.status) != 0)
            return ERROR_PATH_NOT_FOUND;
        // The mapped directory is the root, also when the map names it
        // through a link: never itself a link.
        found.entry.kind =
            S_ISDIR(found.entry.status.st_mode) ? EntryKind::Directory : EntryKind::File;
        found.parent = std::move(directory);
        return ERROR_SUCCESS;
    }

    // The last name, in `directory`: what stands there, or nothing (`error`).
    DWORD Last(Descriptor directory, const std::string& name, int error,
               bool leadsNowhere = false) {
        found.names.push_back(name);
        if (error != 0 || leadsNowhere) {
            found.entry = Entry();
            found.entry.error = error == 0 ? ENOENT : error;
        } else {
            // InspectAt takes the directory's names without the last one, which was added just
            // above, because a relative link resolves from its directory.
            found.entry =
                InspectAt(directory.Get(), name, found.volume,
                          std::vector<std::string>(found.names.begin(), found.names.end() - 1));
        }
        found.parent = std::move(directory);
        if (error != 0 && error != ENOENT)
            return Win32ErrorFromErrno(error);
        return ERROR_SUCCESS;
    }

    FoundPath& found;
    LastLink last;
};

}  // namespace

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        close(fd_);
}

// The descriptor held so far is closed before the other is taken. Without the self test, moving an
// object onto itself would close the descriptor it goes on holding.
Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

std::string FoundPath::Posix() const {
    std::string path = volume.directory;
    for (const std::string& name : names)
        path += (path.empty() || path.back() != '/' ? "/" : "") + name;
    return path;
}

// The pointer belongs to `names` and is good only until that list changes.
const char* FoundPath::Name() const {
    return driveRoot || names.empty() ? "." : names.back().c_str();
}

void MapDrive(wchar_t letter, const std::string& directory) {
    MapVolume(std::wstring(1, Upper(letter)) + L":", directory);
}

bool MapShare(const std::wstring& share, const std::string& directory) {
    std::wstring key;
    size_t rest = 0;
    // A drive such as "C:" also has a volume root, but its key has a colon in second place and is
    // refused here.
    if (!SplitVolumeRoot(share, key, rest) || key.size() < 3 || key[1] == L':')
        return false;
    // Nothing but one trailing separator may follow the share's name.
    if (share.size() > rest + 1 || (share.size() == rest + 1 && !IsSeparator(share[rest])))
        return false;
    MapVolume(key, directory);
    return true;
}

void UnmapAllDrives() {
    VolumeMap& volumes = Volumes();
    std::lock_guard<std::mutex> guard(volumes.lock);
    volumes.directories.clear();
}

std::string MappedDirectory(wchar_t letter) {
    return MappedVolume(std::wstring(1, Upper(letter)) + L":");
}

DWORD FindPath(const std::wstring& windowsPath, FoundPath& found, LastLink last) {
    // Starts from an empty result, so nothing of an earlier search stays behind when this one
    // fails early.
    found = FoundPath();
    std::vector<std::string> names;
    DWORD error = SplitWindowsPath(windowsPath, found.volume, names, found.trailingSeparator);
    if (error != ERROR_SUCCESS)
        return error;
    // The host takes no longer path; it is refused before a level is read.
    if (PosixLength(found.volume, names) >= PATH_MAX) {
        found.names = names;
        return ERROR_FILENAME_EXCED_RANGE;
    }
    const bool trailingSeparator = found.trailingSeparator;
    error = Walk(found, last).Run(std::deque<std::string>(names.begin(), names.end()));
    if (!found.driveRoot)
        found.trailingSeparator = trailingSeparator;
    return error;
}

// False means the call must fail. On an injected failure or a null path `found` is left as it was,
// so it must not be read then. True does not mean the entry exists, only that the path was
// resolved.
bool StartPathCall(const char* function, DWORD usualCode, LPCWSTR windowsPath, FoundPath& found,
                   LastLink last) {
    if (FailsByInjection(function, usualCode))
        return false;
    const DWORD error =
        windowsPath ? FindPath(windowsPath, found, last) : static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
    if (error != ERROR_SUCCESS) {
        SetThreadLastError(error);
        return false;
    }
    return true;
}

// An absolute destination may lie on another volume and has to be inside a mapped directory; the
// others start from the link's own directory and stay on its volume. The outputs may be partly
// filled when this returns false.
bool LinkDestination(const Volume& volume, const std::vector<std::string>& linkDirectory,
                     const std::string& storedText, Volume& destination,
                     std::vector<std::string>& names) {
    const LinkText text = DecodeLinkText(storedText);
    if (text.form == LinkText::Form::PosixAbsolute) {
        if (!VolumeHolding(text.body, destination, names))
            return false;
    } else {
        destination = volume;
        names = linkDirectory;
        AppendPosixNames(text.body, names);
    }
    // A POSIX name can hold a backslash, which would read as a separator in a Windows path.
    for (const std::string& name : names)
        if (name.find('\\') != std::string::npos)
            return false;
    return true;
}

// Corrects names from the root down and stops at the first that is not found, leaving it and those
// after it as written. A link gets its own spelling corrected but is not entered, so the names
// below it stay unchanged.
void SpellAsTheTree(const Volume& volume, std::vector<std::string>& names) {
    Descriptor directory(open(volume.directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (std::string& name : names) {
        std::string spelt;
        if (!directory.Valid() || !FindNameIgnoringCase(directory.Get(), name, spelt))
            return;
        name = spelt;
        // The new level is opened through the old descriptor before the assignment closes that
        // one.
        directory = Descriptor(
            openat(directory.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
}

bool LeadsToDirectory(const Volume& volume, const std::vector<std::string>& linkDirectory,
                      const std::string& storedText) {
    Volume destination;
    std::vector<std::string> names;
    if (!LinkDestination(volume, linkDirectory, storedText, destination, names))
        return false;
    FoundPath reached;
    reached.volume = destination;
    // This walk counts links afresh and follows a last link too, so a chain of links is judged by
    // where it ends.
    if (Walk(reached, LastLink::Followed)
            .Run(std::deque<std::string>(names.begin(), names.end())) != ERROR_SUCCESS)
        return false;
    return reached.entry.kind == EntryKind::Directory;
}

Entry InspectAt(int directory, const std::string& name, const Volume& volume,
                const std::vector<std::string>& directoryNames) {
    Entry entry;
    if (fstatat(directory, name.c_str(), &entry.status, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.error = errno;
        return entry;
    }
    std::string text;
    if (S_ISLNK(entry.status.st_mode))
        ReadLinkTextAt(directory, name, text);
    std::vector<std::string> names = directoryNames;
    names.push_back(name);
    FoundPath self;
    self.volume = volume;
    self.names = names;
    // The walk to the destination is handed over as a function, so it is made only if Classify
    // calls it.
    Classify(entry, self.Posix(), text,
             [&] { return LeadsToDirectory(volume, directoryNames, text); });
    return entry;
}

// The longest directory wins. With C: on "/srv" and D: on "/srv/d", "/srv/d/x" is x on D:, but
// "/srv/data" is data on C:, because the character after "/srv/d" is no separator. When two
// volumes share a directory the first key in map order is kept, so a drive comes before a share.
bool VolumeHolding(const std::string& posixPath, Volume& volume, std::vector<std::string>& names) {
    VolumeMap& volumes = Volumes();
    std::lock_guard<std::mutex> guard(volumes.lock);
    size_t longest = 0;
    bool found = false;
    for (const auto& each : volumes.directories) {
        const std::string& directory = each.second;
        const bool holds = posixPath.compare(0, directory.size(), directory) == 0 &&
                           (posixPath.size() == directory.size() || directory == "/" ||
                            posixPath[directory.size()] == '/');
        if (holds && (!found || directory.size() > longest)) {
            found = true;
            longest = directory.size();
            volume.key = each.first;
            volume.directory = directory;
        }
    }
    if (!found)
        return false;
    names.clear();
    AppendPosixNames(posixPath.substr(longest), names);
    return true;
}

std::wstring WindowsPathOf(const std::string& posixPath) {
    Volume volume;
    std::vector<std::string> names;
    if (!VolumeHolding(posixPath, volume, names))
        return std::wstring();
    std::wstring path = volume.key;
    for (const std::string& name : names)
        path += L"\\" + FromUtf8(name);
    // A bare "C:" would not be an absolute path, so a volume's root gets its separator.
    return names.empty() ? path + L"\\" : path;
}

std::string ToPosixPath(const std::wstring& windowsPath) {
    FoundPath found;
    const DWORD error = FindPath(windowsPath, found);
    // A path that names a place, whether anything stands there or not.
    if (found.volume.directory.empty() ||
        (error != ERROR_SUCCESS && error != ERROR_PATH_NOT_FOUND &&
         error != ERROR_FILENAME_EXCED_RANGE))
        return std::string();
    return found.Posix();
}

// The letter keeps the case it was written in, and 0 means there is none. "C:name" has a letter
// here, although VolumeRootOf finds no root in it.
wchar_t DriveLetterOf(const std::wstring& windowsPath) {
    const size_t at = IsLongPathPrefixed(windowsPath) ? 4 : 0;
    if (windowsPath.size() >= at + 2 && IsDriveLetter(windowsPath[at]) &&
        windowsPath[at + 1] == L':')
        return windowsPath[at];
    return 0;
}

std::wstring VolumeRootOf(const std::wstring& windowsPath) {
    std::wstring key;
    size_t rest = 0;
    if (!SplitVolumeRoot(windowsPath, key, rest))
        return std::wstring();
    // Cut from the path as written, not taken from the upper-cased key: "c:\a" gives "c:", with no
    // separator at the end.
    return windowsPath.substr(0, rest);
}

bool IsAbsoluteWindowsPath(const std::wstring& windowsPath) {
    std::wstring key;
    size_t rest = 0;
    // "C:" alone is not absolute, since it stands for the drive's current directory, but
    // "\\srv\pub" alone is.
    return SplitVolumeRoot(windowsPath, key, rest) && (key[1] != L':' || rest < windowsPath.size());
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
std::string PosixParent(const std::string& posixPath) {
    size_t slash = posixPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return posixPath.substr(0, slash);
}

}  // namespace standin
