// FindFirstFileW, FindNextFileW, FindClose: a listing of one directory, read
// whole when it is opened. Each handle is a listing object that FindClose
// frees; the set of open listings lets tests check that none is left open.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "FileNameCase.h"
#include "FileSystemEntries.h"
#include "FileSystemNameIndex.h"
#include "FileSystemPaths.h"
#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "LiveObjects.h"
#include "WideText.h"
#include "platform/UnicodeText.h"

namespace standin {
namespace {

struct FindListing {
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

LiveObjects<FindListing>& Listings() {
    static LiveObjects<FindListing> listings;
    return listings;
}

// Windows wildcards, compared without regard to case: "*" any run of
// characters, "?" one character; "*.*" is every name, with or without a dot.
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern) {
    if (pattern == L"*" || pattern == L"*.*")
        return true;
    const std::wstring n = UpperCaseName(name);
    const std::wstring p = UpperCaseName(pattern);
    size_t ni = 0, pi = 0, starP = std::wstring::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == L'?' || p[pi] == n[ni])) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == L'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::wstring::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == L'*')
        ++pi;
    return pi == p.size();
}

// NTFS keeps names in the order of their upper-cased UTF-16 code units.
std::vector<uint32_t> Utf16OrderKey(const std::wstring& name) {
    std::vector<uint32_t> key;
    for (wchar_t c : UpperCaseName(name))
        unicode::AppendUtf16(key, static_cast<char32_t>(c));
    return key;
}

FILETIME FileTimeOf(const struct timespec& time) {
    // 100-nanosecond ticks since 1601-01-01.
    const uint64_t ticks = (static_cast<uint64_t>(time.tv_sec) + 11644473600ull) * 10000000ull +
                           static_cast<uint64_t>(time.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

WIN32_FIND_DATAW FindDataOf(const std::wstring& name, const Entry& entry) {
    WIN32_FIND_DATAW data = {};
    data.dwFileAttributes = AttributesOf(entry);
    data.ftCreationTime = FileTimeOf(entry.status.st_mtim);
    data.ftLastAccessTime = FileTimeOf(entry.status.st_atim);
    data.ftLastWriteTime = FileTimeOf(entry.status.st_mtim);
    if (entry.kind == EntryKind::File) {
        const uint64_t size = static_cast<uint64_t>(entry.status.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    // Windows gives the reparse tag here when the entry carries one.
    data.dwReserved0 = entry.reparseTag;
    const size_t length = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length), data.cFileName);
    return data;
}

// "." and ".." stand for directories: the listed one and the one that
// holds it, inside the volume (the root lists neither).
Entry DotEntry(int directory, const char* name) {
    Entry entry;
    if (fstatat(directory, name, &entry.status, 0) == 0)
        entry.kind = EntryKind::Directory;
    return entry;
}

// The names of the directory open as `directory`, read through a descriptor
// of its own.
bool ReadNames(int directory, std::vector<std::string>& names) {
    const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = listing < 0 ? nullptr : fdopendir(listing);
    if (!stream) {
        if (listing >= 0)
            close(listing);
        return false;
    }
    while (const dirent* each = readdir(stream)) {
        std::string name = each->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(stream);
    return true;
}

HANDLE FailFind(DWORD code) {
    SetThreadLastError(code);
    return INVALID_HANDLE_VALUE;
}

bool HasWildcard(const std::wstring& namePattern) {
    return namePattern.find_first_of(L"*?") != std::wstring::npos;
}

HANDLE OpenListing(std::unique_ptr<FindListing> listing, WIN32_FIND_DATAW* data) {
    *data = listing->entries[0];
    listing->next = 1;
    FindListing* const handle = Listings().Add(std::move(listing));
    // Memory ran out for the bookkeeping, as it may for the listing itself.
    if (!handle)
        throw std::bad_alloc();
    return handle;
}

}  // namespace

size_t OpenFindHandleCount() {
    return Listings().Count();
}

}  // namespace standin

extern "C" HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_PATH_NOT_FOUND))
        return INVALID_HANDLE_VALUE;
    if (!pattern || !data)
        return FailFind(ERROR_INVALID_PARAMETER);

    // "C:\dir\*" lists "C:\dir" for "*"; "C:*" lists the root of C:.
    const std::wstring text = pattern;
    size_t cut = text.find_last_of(L"\\/");
    if (cut == std::wstring::npos && DriveLetterOf(text) != 0)
        cut = 1;
    if (cut == std::wstring::npos)
        return FailFind(ERROR_PATH_NOT_FOUND);
    const std::wstring namePattern = text.substr(cut + 1);
    if (namePattern.empty())
        return FailFind(ERROR_FILE_NOT_FOUND);
    // The directory is listed where a link to it leads.
    FoundPath directory;
    const DWORD found = FindPath(text.substr(0, cut + 1), directory, LastLink::Followed);
    if (found != ERROR_SUCCESS)
        return FailFind(found);
    if (directory.entry.kind == EntryKind::Missing)
        return FailFind(ERROR_PATH_NOT_FOUND);
    if (!IsDirectoryKind(directory.entry.kind))
        return FailFind(ERROR_DIRECTORY);
    const Descriptor listed(
        directory.driveRoot ? openat(directory.parent.Get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC)
                            : openat(directory.parent.Get(), directory.Name(),
                                     O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!listed.Valid())
        return FailFind(ERROR_PATH_NOT_FOUND);
    auto inspect = [&](const std::string& name) {
        return InspectAt(listed.Get(), name, directory.volume, directory.names);
    };

    // A plain name (the way callers read one entry's tag) names at most one
    // entry, as in an NTFS folder, where names differ in more than case:
    // that entry is the listing, spelt as the folder spells it, without
    // reading the whole folder (which would make a walk over a large folder
    // quadratic).
    if (!HasWildcard(namePattern) && namePattern != L"." && namePattern != L"..") {
        std::string name;
        if (!FindNameIgnoringCase(listed.Get(), ToUtf8(namePattern), name))
            return FailFind(ERROR_FILE_NOT_FOUND);
        const Entry entry = inspect(name);
        if (entry.kind == EntryKind::Missing)
            return FailFind(ERROR_FILE_NOT_FOUND);
        auto listing = std::make_unique<FindListing>();
        listing->entries.push_back(FindDataOf(FromUtf8(name), entry));
        return OpenListing(std::move(listing), data);
    }

    std::vector<std::string> names;
    if (!ReadNames(listed.Get(), names))
        return FailFind(Win32ErrorFromErrno(errno));

    struct Named {
        std::vector<uint32_t> order;
        std::wstring wide;
        std::string posix;
        bool operator<(const Named& other) const { return order < other.order; }
    };
    std::vector<Named> sorted;
    for (const std::string& name : names) {
        std::wstring wide = FromUtf8(name);
        sorted.push_back({Utf16OrderKey(wide), wide, name});
    }
    std::sort(sorted.begin(), sorted.end());

    auto listing = std::make_unique<FindListing>();
    // The root of a volume has no "." and "..".
    if (!directory.driveRoot) {
        if (MatchesPattern(L".", namePattern))
            listing->entries.push_back(FindDataOf(L".", DotEntry(listed.Get(), ".")));
        if (MatchesPattern(L"..", namePattern))
            listing->entries.push_back(FindDataOf(L"..", DotEntry(listed.Get(), "..")));
    }
    for (const Named& each : sorted) {
        if (!MatchesPattern(each.wide, namePattern))
            continue;
        const Entry entry = inspect(each.posix);
        if (entry.kind != EntryKind::Missing)  // gone since it was read
            listing->entries.push_back(FindDataOf(each.wide, entry));
    }
    if (listing->entries.empty())
        return FailFind(ERROR_FILE_NOT_FOUND);
    return OpenListing(std::move(listing), data);
}

extern "C" BOOL WINAPI FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    using namespace standin;
    // A failure here looks like a listing that ends in an error.
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return FALSE;
    DWORD error = ERROR_SUCCESS;
    const bool open = Listings().With(find, [&](FindListing& listing) {
        if (!data)
            error = ERROR_INVALID_PARAMETER;
        else if (listing.next >= listing.entries.size())
            error = ERROR_NO_MORE_FILES;
        else
            *data = listing.entries[listing.next++];
    });
    if (!open)
        error = ERROR_INVALID_HANDLE;
    if (error != ERROR_SUCCESS) {
        SetThreadLastError(error);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL WINAPI FindClose(HANDLE find) {
    using namespace standin;
    bool injected = false;
    try {
        injected = FailsByInjection(__func__, ERROR_INVALID_HANDLE);
    } catch (const std::bad_alloc&) {
        // A close runs in its owner's destructor and cannot throw on Windows:
        // a planned out-of-memory has no place to happen here.
    }
    if (!Listings().Take(find)) {
        SetThreadLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // An injected failure still frees the listing: the caller has no way to
    // close it again, and tests count open listings to find real leaks.
    return injected ? FALSE : TRUE;
}
