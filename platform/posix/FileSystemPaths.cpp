#include "FileSystemPaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "FileSystemStandIn.h"
#include "Kernel32Errors.h"
#include "WideText.h"

namespace standin {
namespace {

// Volume roots by their upper-cased text: "C:" for a drive,
// "\\SERVER\SHARE" for a share.
struct VolumeMap {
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

wchar_t Upper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

std::wstring UpperText(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper)
        c = Upper(c);
    return upper;
}

// The end of the name that starts at `start` (the next separator or the end).
size_t NameEnd(std::wstring_view path, size_t start) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end]))
        ++end;
    return end;
}

// "\\?\C:\..." names the same file as "C:\..." and "\\?\UNC\server\share\..."
// the same as "\\server\share\..." (only without the text normalisation,
// which makes no difference to what this stand-in accepts). A view, not a
// copy: a path may be 32,767 characters long and is resolved once for every
// level of a directory chain.
std::wstring_view WithoutLongPathPrefix(const std::wstring& path, bool& share) {
    std::wstring_view view(path);
    share = false;
    if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[1]) || path[2] != L'?' ||
        !IsSeparator(path[3]))
        return view;
    if (path.size() >= 6 && IsDriveLetter(path[4]) && path[5] == L':') {
        view.remove_prefix(4);
    } else if (path.size() >= 8 && UpperText(view.substr(4, 3)) == L"UNC" && IsSeparator(path[7])) {
        view.remove_prefix(8);
        share = true;
    }
    return view;
}

// The volume root a path starts with: its key in the volume map and where
// the rest of the path begins; false for a path without one ("name",
// "\\name", "C:name").
bool SplitVolumeRoot(const std::wstring& windowsPath, std::wstring& key, std::wstring_view& rest) {
    bool share = false;
    std::wstring_view path = WithoutLongPathPrefix(windowsPath, share);
    if (!share && path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':') {
        // "C:name" is relative to the drive's current directory, which this
        // stand-in does not model.
        if (path.size() > 2 && !IsSeparator(path[2]))
            return false;
        key = std::wstring(1, Upper(path[0])) + L":";
        rest = path.substr(2);
        return true;
    }
    if (!share) {
        if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
            return false;
        path.remove_prefix(2);
    }
    const size_t serverEnd = NameEnd(path, 0);
    if (serverEnd == 0 || serverEnd == path.size())
        return false;
    const size_t shareEnd = NameEnd(path, serverEnd + 1);
    if (shareEnd == serverEnd + 1)
        return false;
    key = L"\\\\" + UpperText(path.substr(0, serverEnd)) + L"\\" +
          UpperText(path.substr(serverEnd + 1, shareEnd - serverEnd - 1));
    rest = path.substr(shareEnd);
    return true;
}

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

void MapDrive(wchar_t letter, const std::string& directory) {
    MapVolume(std::wstring(1, Upper(letter)) + L":", directory);
}

bool MapShare(const std::wstring& share, const std::string& directory) {
    std::wstring key;
    std::wstring_view rest;
    if (!SplitVolumeRoot(share, key, rest) || key.size() < 3 || key[1] == L':')
        return false;
    // Nothing but one trailing separator may follow the share's name.
    if (rest.size() > 1 || (rest.size() == 1 && !IsSeparator(rest[0])))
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

std::wstring WindowsPathOf(const std::string& posixPath) {
    VolumeMap& volumes = Volumes();
    std::lock_guard<std::mutex> guard(volumes.lock);
    const std::pair<const std::wstring, std::string>* best = nullptr;
    for (const auto& volume : volumes.directories) {
        const std::string& directory = volume.second;
        const bool inside = posixPath.compare(0, directory.size(), directory) == 0 &&
                            (posixPath.size() == directory.size() ||
                             posixPath[directory.size()] == '/' || directory == "/");
        if (inside && (!best || directory.size() > best->second.size()))
            best = &volume;
    }
    if (!best)
        return std::wstring();
    std::wstring rest = FromUtf8(posixPath.substr(best->second == "/" ? 0 : best->second.size()));
    for (wchar_t& c : rest)
        if (c == L'/')
            c = L'\\';
    return best->first + (rest.empty() ? L"\\" : rest);
}

ResolvedPath ResolveWindowsPath(const std::wstring& windowsPath) {
    ResolvedPath resolved;
    std::wstring key;
    std::wstring_view path;
    if (!SplitVolumeRoot(windowsPath, key, path))
        return resolved;
    std::string base = MappedVolume(key);
    if (base.empty())
        return resolved;

    // The names kept, each after a '/'; ".." cuts the last one off. Each
    // character is copied once and cut off at most once, so a path costs
    // time linear in its length, however many levels it has.
    std::wstring joined;
    joined.reserve(path.size());
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i]))
            continue;
        const std::wstring_view name = path.substr(start, i - start);
        if (name == L"..") {
            const size_t slash = joined.rfind(L'/');
            if (slash != std::wstring::npos)
                joined.resize(slash);
        } else if (!name.empty() && name != L".") {
            joined += L'/';
            joined.append(name.data(), name.size());
        }
        start = i + 1;
    }

    resolved.mapped = true;
    resolved.driveRoot = joined.empty();
    resolved.trailingSeparator = !joined.empty() && IsSeparator(path.back());
    resolved.posix = std::move(base);
    if (!joined.empty() && resolved.posix.back() == '/')
        joined.erase(0, 1);  // the drive is mapped to "/"
    resolved.posix += ToUtf8(joined);
    return resolved;
}

std::string ToPosixPath(const std::wstring& windowsPath) {
    ResolvedPath resolved = ResolveWindowsPath(windowsPath);
    return resolved.mapped ? resolved.posix : std::string();
}

bool ResolveForCall(LPCWSTR windowsPath, ResolvedPath& resolved) {
    if (windowsPath)
        resolved = ResolveWindowsPath(windowsPath);
    if (!resolved.mapped)
        SetThreadLastError(ERROR_PATH_NOT_FOUND);
    return resolved.mapped;
}

bool StartPathCall(const char* function, DWORD usualCode, LPCWSTR windowsPath,
                   ResolvedPath& resolved) {
    return !FailsByInjection(function, usualCode) && ResolveForCall(windowsPath, resolved);
}

wchar_t DriveLetterOf(const std::wstring& windowsPath) {
    bool share = false;
    const std::wstring_view path = WithoutLongPathPrefix(windowsPath, share);
    if (!share && path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':')
        return path[0];
    return 0;
}

std::wstring VolumeRootOf(const std::wstring& windowsPath) {
    std::wstring key;
    std::wstring_view rest;
    if (!SplitVolumeRoot(windowsPath, key, rest))
        return std::wstring();
    return windowsPath.substr(0, windowsPath.size() - rest.size());
}

std::wstring VolumeRootKey(const std::wstring& windowsPath) {
    std::wstring key;
    std::wstring_view rest;
    return SplitVolumeRoot(windowsPath, key, rest) ? key : std::wstring();
}

bool IsAbsoluteWindowsPath(const std::wstring& windowsPath) {
    std::wstring key;
    std::wstring_view rest;
    return SplitVolumeRoot(windowsPath, key, rest) && (key[1] != L':' || !rest.empty());
}

std::string PosixParent(const std::string& posixPath) {
    size_t slash = posixPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return posixPath.substr(0, slash);
}

DWORD PathError(int error, const ResolvedPath& path) {
    if (error == ENOENT) {
        if (path.driveRoot)
            return ERROR_PATH_NOT_FOUND;
        struct stat parent;
        if (stat(PosixParent(path.posix).c_str(), &parent) == 0 && S_ISDIR(parent.st_mode))
            return ERROR_FILE_NOT_FOUND;
        return ERROR_PATH_NOT_FOUND;
    }
    return Win32ErrorFromErrno(error);
}

}  // namespace standin
