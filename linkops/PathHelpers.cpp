#include "linkops/PathHelpers.h"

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

// "\\server\share": a server name and a share name, each not empty.
bool IsShare(const std::wstring& path) {
    size_t server = 2;
    size_t end = server;
    while (end < path.size() && !IsSeparator(path[end]))
        ++end;
    if (end == server || end == path.size())
        return false;
    const size_t share = end + 1;
    return share < path.size() && !IsSeparator(path[share]);
}

}  // namespace

bool IsAbsolutePath(const std::wstring& path) {
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]))
        return true;
    if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
        return false;
    if (path.size() >= 4 && (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3]))
        return true;
    return IsShare(path);
}

}  // namespace linkops
