/*
 * Takes Windows path text apart, compares it and rebuilds it, without looking at what stands on
 * the disk. VolumeRoot finds where a drive or share ends, and the root tests, link resolution and
 * comparison build on its answer. FullPath alone asks the system to read a path; FullTargetPath
 * joins a link's target to its place first and then hands the text over. Root parsing takes either
 * slash, while splitting into parent and last name sees backslashes only, so a path has to be made
 * full before it is split.
 */
#include "linkops/PathHelpers.h"

#include <cwctype>
#include <vector>

#include "platform/Platform.h"

namespace linkops {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

std::wstring StripTrailingSeparator(const std::wstring& path) {
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

// Knows nothing of roots: from "\\srv\data" it goes on to "\\srv", then "\", then "". A caller
// that climbs has to stop at the root itself.
std::wstring ParentPath(const std::wstring& path) {
    const std::wstring::size_type separator = path.rfind(L'\\');
    if (separator == std::wstring::npos)
        return path;
    return path.substr(0, separator);
}

std::wstring LastPathComponent(const std::wstring& path) {
    const std::wstring::size_type separator = path.rfind(L'\\');
    if (separator == std::wstring::npos)
        return path;
    return path.substr(separator + 1);
}

namespace {

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool StartsWithDrive(const std::wstring& path, size_t at) {
    return path.size() >= at + 2 && IsDriveLetter(path[at]) && path[at + 1] == L':';
}

// The end of the name that starts at `start`: the next separator or the end.
size_t NameEnd(const std::wstring& path, size_t start) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end]))
        ++end;
    return end;
}

// Where the share's root ends in "\\server\share..." whose server name
// starts at `server`; 0 when there is no server and share name.
size_t ShareRootEnd(const std::wstring& path, size_t server) {
    const size_t serverEnd = NameEnd(path, server);
    // An empty server name, or one with nothing after it, leaves no share to find. For
    // "\\srv\data\x" with `server` 2, the server ends at 5 and the share at 10, so the first 10
    // characters are the root.
    if (serverEnd == server || serverEnd == path.size())
        return 0;
    const size_t shareEnd = NameEnd(path, serverEnd + 1);
    return shareEnd == serverEnd + 1 ? 0 : shareEnd;
}

bool EqualIgnoringCase(wchar_t a, wchar_t b) {
    return a == b || std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b));
}

}  // namespace

bool IsAbsolutePath(const std::wstring& path) {
    // The separator is required: "C:x" depends on the drive's current directory.
    if (path.size() >= 3 && StartsWithDrive(path, 0) && IsSeparator(path[2]))
        return true;
    if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
        return false;
    if (path.size() >= 4 && (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3]))
        return true;
    return ShareRootEnd(path, 2) != 0;
}

std::wstring VolumeRoot(const std::wstring& path) {
    if (StartsWithDrive(path, 0))
        return path.substr(0, 2);
    if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
        return std::wstring();
    size_t server = 2;
    if (path.size() >= 4 && (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3])) {
        if (StartsWithDrive(path, 4))
            return path.substr(0, 6);
        // The size test above makes position 4 valid even when nothing follows the prefix; a
        // shorter piece then fails the length test. "UNC\" fills positions 4 to 7, so the server
        // name starts at 8.
        const std::wstring unc = path.substr(4, 4);
        if (unc.size() < 4 || !IsSeparator(unc[3]) || !EqualIgnoringCase(unc[0], L'U') ||
            !EqualIgnoringCase(unc[1], L'N') || !EqualIgnoringCase(unc[2], L'C'))
            return std::wstring();
        server = 8;
    }
    const size_t end = ShareRootEnd(path, server);
    return end == 0 ? std::wstring() : path.substr(0, end);
}

bool IsVolumeRoot(const std::wstring& path) {
    const std::wstring root = VolumeRoot(path);
    if (root.empty())
        return false;
    return path.size() == root.size() ||
           (path.size() == root.size() + 1 && IsSeparator(path.back()));
}

std::wstring ResolveFromLink(const std::wstring& linkPath, const std::wstring& target) {
    if (IsAbsolutePath(target) || target.empty())
        return target;
    // A link in "D:\links" with the target "\Apps" reaches "D:\Apps".
    if (IsSeparator(target[0]))
        return VolumeRoot(linkPath) + target;
    // Without the strip, a link path ending in a separator would give the link itself as the
    // directory. Any ".." in the target stays in the result until FullPath resolves it.
    return ParentPath(StripTrailingSeparator(linkPath)) + L"\\" + target;
}

std::wstring::size_type RootLength(const std::wstring& path) {
    const std::wstring root = VolumeRoot(path);
    if (!root.empty())
        return root.size();
    // VolumeRoot gives nothing for device names, so the name after the four-character prefix is
    // taken whole as the root.
    if (path.size() > 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3]))
        return NameEnd(path, 4);
    return 0;
}

namespace {

// A path as two names of one place compare: "\\?\C:\x" as "C:\x",
// "\\?\UNC\server\share" as "\\server\share", one trailing separator less.
std::wstring ComparablePath(const std::wstring& path) {
    const std::wstring plain = StripTrailingSeparator(path);
    const std::wstring root = VolumeRoot(plain);
    if (root.size() > 4 && root.compare(0, 4, L"\\\\?\\") == 0) {
        if (StartsWithDrive(root, 4))
            return plain.substr(4);
        // Drops the eight characters of "\\?\UNC\" and puts the two leading backslashes back.
        return L"\\\\" + plain.substr(8);
    }
    return plain;
}

}  // namespace

bool SamePath(const std::wstring& a, const std::wstring& b) {
    const std::wstring first = ComparablePath(a);
    const std::wstring second = ComparablePath(b);
    // Characters are compared one for one, so different lengths can never match.
    if (first.size() != second.size())
        return false;
    for (size_t i = 0; i < first.size(); ++i) {
        if (!EqualIgnoringCase(first[i], second[i]))
            return false;
    }
    return true;
}

bool FullPath(const std::wstring& path, std::wstring& full) {
    // Most paths fit a path's usual length: no allocation but the answer's.
    wchar_t buffer[MAX_PATH];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    if (length == 0)
        return false;
    // On success the length excludes the null; when the buffer is too small it is the size needed,
    // null included. Only a value below the buffer's size means the text was written.
    if (length < MAX_PATH) {
        full.assign(buffer, length);
        return true;
    }
    std::vector<wchar_t> large;
    // Repeats because a relative path depends on the current directory, which another thread may
    // change between two calls, making the answer longer again.
    do {
        large.resize(length);  // the size it takes, null included
        length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(large.size()), large.data(), nullptr);
        if (length == 0)
            return false;
    } while (length >= large.size());
    full.assign(large.data(), length);
    return true;
}

std::wstring SystemPath(const std::wstring& fullPath) {
    if (fullPath.size() >= 3 && StartsWithDrive(fullPath, 0) && fullPath[2] == L'\\')
        return L"\\\\?\\" + fullPath;
    // The share test comes first because it proves the path long enough to read position 2. "?"
    // and "." are excluded since "\\?\C:\x" would otherwise pass as server "?" with share "C:".
    if (ShareRootEnd(fullPath, 2) != 0 && fullPath.compare(0, 2, L"\\\\") == 0 &&
        fullPath[2] != L'?' && fullPath[2] != L'.')
        return L"\\\\?\\UNC" + fullPath.substr(1);
    return fullPath;
}

bool FullTargetPath(const std::wstring& fullLinkPath, const std::wstring& target,
                    std::wstring& full) {
    return FullPath(ResolveFromLink(fullLinkPath, target), full);
}

void LogFullPath(const std::wstring& written, const std::wstring& full,
                 const msistd::CSession& session) {
    if (written != full)
        session.Log(L"Full path of " + written + L": " + full);
}

bool IsBelow(const std::wstring& path, const std::wstring& folder) {
    const std::wstring inside = StripTrailingSeparator(folder);
    const std::wstring candidate = StripTrailingSeparator(path);
    // The separator test keeps "C:\ab" from counting as below "C:\a", and the length test before
    // it keeps the index in range and demands at least one character after the separator.
    return candidate.size() > inside.size() + 1 && IsSeparator(candidate[inside.size()]) &&
           SamePath(candidate.substr(0, inside.size()), inside);
}

}  // namespace linkops
