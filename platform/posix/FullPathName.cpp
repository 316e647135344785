// GetFullPathNameW and the reading of a path it stands for (FullPathName.h).
#include "FullPathName.h"

#include <mutex>
#include <vector>

#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace standin {
namespace {

// The system refuses a path longer than a UNICODE_STRING holds.
constexpr size_t kLongestPath = 32767;

struct CurrentDirectory {
    std::mutex lock;
    std::wstring path;  // full; empty for none
};

CurrentDirectory& Current() {
    static CurrentDirectory current;
    return current;
}

std::wstring CurrentDirectoryPath() {
    CurrentDirectory& current = Current();
    std::lock_guard<std::mutex> guard(current.lock);
    return current.path;
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t AsciiUpper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool StartsWithDrive(const std::wstring& path) {
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':';
}

// Whether `name` names a device in any folder: CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, letters in any case, with any extension and trailing spaces.
bool IsReservedDeviceName(const std::wstring& name, std::wstring& device) {
    std::wstring::size_type end = name.find_first_of(L".:");
    if (end == std::wstring::npos)
        end = name.size();
    while (end > 0 && name[end - 1] == L' ')
        --end;
    device = name.substr(0, end);
    std::wstring upper;
    for (wchar_t c : device)
        upper += AsciiUpper(c);
    if (upper == L"CON" || upper == L"PRN" || upper == L"AUX" || upper == L"NUL")
        return true;
    return upper.size() == 4 &&
           (upper.compare(0, 3, L"COM") == 0 || upper.compare(0, 3, L"LPT") == 0) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

// A name inside the path loses one trailing period, unless it is made of
// periods only; the last name loses every trailing period and space.
std::wstring TrimmedName(const std::wstring& name, bool last) {
    if (last) {
        std::wstring::size_type end = name.size();
        while (end > 0 && (name[end - 1] == L'.' || name[end - 1] == L' '))
            --end;
        return name.substr(0, end);
    }
    if (!name.empty() && name.back() == L'.' && name.find_first_not_of(L'.') != std::wstring::npos)
        return name.substr(0, name.size() - 1);
    return name;
}

// Where the root of an absolute path (separators already "\") ends: "C:\",
// "\\server\share", "\\.\device"; 0 for a path that is not absolute.
size_t RootEnd(const std::wstring& path) {
    if (StartsWithDrive(path))
        return path.size() >= 3 && path[2] == L'\\' ? 3 : 0;
    if (path.size() < 2 || path[0] != L'\\' || path[1] != L'\\')
        return 0;
    // "\\server\share", or "\\.\device" whose server is ".": two names
    // after the two separators.
    size_t end = path.find(L'\\', 2);
    if (end == std::wstring::npos)
        return path.size();
    size_t second = end + 1;
    while (second < path.size() && path[second] == L'\\')
        ++second;
    end = path.find(L'\\', second);
    return end == std::wstring::npos ? path.size() : end;
}

// The path, read against the current directory when it is not absolute. A
// drive without a current directory of its own is read from its root; a
// bare "C:" so even when the process has no current directory at all.
bool Anchored(const std::wstring& path, std::wstring& anchored, DWORD& error) {
    if (RootEnd(path) != 0) {
        anchored = path;
        return true;
    }
    const std::wstring current = CurrentDirectoryPath();
    const bool driveRelative = StartsWithDrive(path);
    const bool onCurrentDrive =
        driveRelative && StartsWithDrive(current) && AsciiUpper(current[0]) == AsciiUpper(path[0]);
    if (driveRelative && !onCurrentDrive && (path.size() == 2 || !current.empty())) {
        anchored = path.substr(0, 2) + L"\\" + path.substr(2);
        return true;
    }
    if (current.empty()) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (driveRelative)
        anchored = path.size() == 2 ? current : current + L"\\" + path.substr(2);
    else if (!path.empty() && path[0] == L'\\')
        anchored = current.substr(0, RootEnd(current)) + L"\\" + path;
    else
        anchored = current + L"\\" + path;
    return true;
}

}  // namespace

void SetCurrentDirectoryPath(const std::wstring& directory) {
    std::wstring full;
    DWORD ignored = 0;
    if (!directory.empty() && !FullWindowsPath(directory, full, ignored))
        full.clear();
    // Kept without a trailing separator, but for a root's.
    if (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    CurrentDirectory& current = Current();
    std::lock_guard<std::mutex> guard(current.lock);
    current.path = full;
}

bool FullWindowsPath(const std::wstring& path, std::wstring& full, DWORD& error) {
    if (path.empty()) {
        error = kErrorInvalidName;
        return false;
    }
    if (path.size() >= 4 && path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' &&
        path[3] == L'\\') {
        full = path;
        return true;
    }
    std::wstring text = path;
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    std::wstring anchored;
    if (!Anchored(text, anchored, error))
        return false;

    const size_t rootEnd = RootEnd(anchored);
    std::wstring root = anchored.substr(0, rootEnd);
    const bool share = !StartsWithDrive(anchored);
    if (share) {
        // One separator between the server and the share, as written.
        const size_t second = root.find(L'\\', 2);
        if (second != std::wstring::npos) {
            size_t after = second + 1;
            while (after < root.size() && root[after] == L'\\')
                ++after;
            root.erase(second + 1, after - second - 1);
        }
    }
    const bool endsInSeparator = anchored.size() > rootEnd && anchored.back() == L'\\';

    std::vector<std::wstring> names;
    size_t start = rootEnd;
    while (start < anchored.size()) {
        size_t end = anchored.find(L'\\', start);
        if (end == std::wstring::npos)
            end = anchored.size();
        const std::wstring name = anchored.substr(start, end - start);
        if (name == L"..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != L".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    bool trailingSeparator = endsInSeparator;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = TrimmedName(names[i], i + 1 == names.size() && !endsInSeparator);
    if (!names.empty() && names.back().empty()) {
        // A last name of periods and spaces only goes; its separator stays.
        names.pop_back();
        trailingSeparator = true;
    }

    std::wstring device;
    if (!share && !names.empty() && !endsInSeparator &&
        IsReservedDeviceName(names.back(), device)) {
        full = L"\\\\.\\" + device;
        return true;
    }

    full = root;
    for (size_t i = 0; i < names.size(); ++i) {
        if (full.back() != L'\\')
            full += L'\\';
        full += names[i];
    }
    if (trailingSeparator && full.back() != L'\\')
        full += L'\\';
    if (full.size() > kLongestPath) {
        error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    return true;
}

}  // namespace standin

extern "C" DWORD WINAPI GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buffer,
                                         LPWSTR* filePart) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_NOT_ENOUGH_MEMORY))
        return 0;
    if (!path) {
        SetThreadLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring full;
    DWORD error = ERROR_SUCCESS;
    if (!FullWindowsPath(path, full, error)) {
        SetThreadLastError(error);
        return 0;
    }
    // Too small a buffer: the size it takes, terminating null included.
    const DWORD length = static_cast<DWORD>(full.size());
    if (!buffer || size <= length)
        return length + 1;
    full.copy(buffer, length);
    buffer[length] = L'\0';
    if (filePart) {
        const size_t separator = full.rfind(L'\\');
        *filePart = separator + 1 < full.size() ? buffer + separator + 1 : nullptr;
    }
    return length;
}
