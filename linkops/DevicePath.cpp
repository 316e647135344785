#include "linkops/DevicePath.h"

#include <algorithm>

namespace linkops {

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t Upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Whether `text` is `word` (upper-case ASCII), case aside.
bool IsWord(const std::wstring& text, const wchar_t* word) {
    size_t i = 0;
    for (; i < text.size() && word[i] != L'\0'; ++i) {
        if (Upper(text[i]) != word[i])
            return false;
    }
    return i == text.size() && word[i] == L'\0';
}

// The end of the component that starts at `start`: the next separator or
// the end of the path.
size_t ComponentEnd(const std::wstring& path, size_t start) {
    size_t end = std::min(start, path.size());
    while (end < path.size() && !IsSeparator(path[end]))
        ++end;
    return end;
}

// Where the server and share names that start at `server` end.
size_t ShareEnd(const std::wstring& path, size_t server) {
    const size_t serverEnd = ComponentEnd(path, server);
    return serverEnd < path.size() ? ComponentEnd(path, serverEnd + 1) : serverEnd;
}

// A reserved device name: what comes before the first period (or colon),
// trailing blanks dropped, is one of the names, case aside. Windows reads
// the superscript digits 1, 2 and 3 after COM and LPT as digits too.
bool IsReservedName(const std::wstring& component) {
    std::wstring base = component.substr(0, component.find_first_of(L".:"));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (const wchar_t* name : {L"CON", L"PRN", L"AUX", L"NUL"}) {
        if (IsWord(base, name))
            return true;
    }
    if (base.size() != 4 ||
        !(IsWord(base.substr(0, 3), L"COM") || IsWord(base.substr(0, 3), L"LPT")))
        return false;
    const wchar_t digit = base[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
}

// Where the components of `path` start, past its drive or share; npos when
// the path lies in the device namespace, whose prefix `device` then holds.
size_t ComponentsStart(const std::wstring& path, std::wstring& device) {
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == L':')
        return 2;
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
        return 0;
    const bool prefix = path.size() == 3 || IsSeparator(path[3]);
    if (path[2] == L'.' && prefix) {
        device = path.substr(0, 4);
        return std::wstring::npos;
    }
    if (path[2] != L'?' || !prefix)
        return ShareEnd(path, 2);
    // "\\?\" hands what follows to the system's namespace as it stands: a
    // drive, a share (UNC) or a volume are files; anything else is not.
    const size_t end = ComponentEnd(path, 4);
    const std::wstring first = path.substr(std::min<size_t>(4, path.size()), end - 4);
    if (first.size() == 2 && IsLetter(first[0]) && first[1] == L':')
        return end;
    if (IsWord(first, L"UNC"))
        return end < path.size() ? ShareEnd(path, end + 1) : end;
    if (first.size() > 7 && IsWord(first.substr(0, 7), L"VOLUME{") && first.back() == L'}')
        return end;
    device = path.substr(0, end);
    return std::wstring::npos;
}

}  // namespace

DeviceName FindDeviceName(const std::wstring& path) {
    std::wstring device;
    size_t at = ComponentsStart(path, device);
    if (at == std::wstring::npos)
        return {DeviceKind::Device, device};
    while (at < path.size()) {
        if (IsSeparator(path[at])) {
            ++at;
            continue;
        }
        const size_t end = ComponentEnd(path, at);
        const std::wstring component = path.substr(at, end - at);
        if (IsReservedName(component))
            return {DeviceKind::Device, component};
        if (component.find(L':') != std::wstring::npos)
            return {DeviceKind::DataStream, component};
        at = end;
    }
    return {};
}

}  // namespace linkops
