#include "linkops/PathHelpers.h"

#include <cwctype>

namespace linkops {

std::wstring StripTrailingSeparator(const std::wstring& path) {
    if (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        return path.substr(0, path.size() - 1);
    return path;
}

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

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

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
    if (IsSeparator(target[0]))
        return VolumeRoot(linkPath) + target;
    return ParentPath(StripTrailingSeparator(linkPath)) + L"\\" + target;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    const std::wstring first = StripTrailingSeparator(a);
    const std::wstring second = StripTrailingSeparator(b);
    if (first.size() != second.size())
        return false;
    for (size_t i = 0; i < first.size(); ++i) {
        if (!EqualIgnoringCase(first[i], second[i]))
            return false;
    }
    return true;
}

bool IsBelow(const std::wstring& path, const std::wstring& folder) {
    const std::wstring inside = StripTrailingSeparator(folder);
    const std::wstring candidate = StripTrailingSeparator(path);
    return candidate.size() > inside.size() + 1 && IsSeparator(candidate[inside.size()]) &&
           SamePath(candidate.substr(0, inside.size()), inside);
}

}  // namespace linkops
