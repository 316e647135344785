#include "linkops/LinkTarget.h"

#include <cstring>
#include <vector>

#include "sources/stdInstallLib/SystemOwner.h"
#include "linkops/PathHelpers.h"
#include "platform/Platform.h"
#include "platform/UnicodeText.h"

namespace linkops {

namespace {

// The reparse point's layout (REPARSE_DATA_BUFFER, which only the driver
// kit declares): the tag, the data's length and 2 reserved bytes; then the
// substitute name's offset and length, the print name's (in bytes, from the
// start of the names), for a symbolic link 4 bytes of flags, and the names.
constexpr size_t kHeaderBytes = 8;
constexpr size_t kNameFieldsBytes = 8;
constexpr size_t kSymbolicLinkFlagsBytes = 4;

struct ReparseNames {
    std::wstring substitute;
    std::wstring print;
};

WORD WordAt(const std::vector<BYTE>& data, size_t at) {
    WORD value = 0;
    std::memcpy(&value, &data[at], sizeof value);
    return value;
}

// UTF-16 units from the answer, into a wide string of this platform.
bool NameAt(const std::vector<BYTE>& data, size_t names, WORD offset, WORD bytes,
            std::wstring& name) {
    if (names + offset + bytes > data.size() || bytes % 2 != 0)
        return false;
    name.clear();
    for (size_t at = names + offset; at < names + offset + bytes; at += 2) {
        char32_t unit = static_cast<char32_t>(WordAt(data, at));
        // A surrogate pair is one character where wchar_t is wider.
        if (unit >= 0xD800 && unit < 0xDC00 && at + 2 < names + offset + bytes) {
            const char32_t low = WordAt(data, at + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        unicode::AppendWide(name, unit);
    }
    return true;
}

// `path` is full: it is opened in its long-path form, as every other call on
// the link does, so that a path longer than MAX_PATH reads as it was made.
bool ReadNames(const std::wstring& path, ReparseNames& names) {
    msistd::FileHandle link(
        CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.Valid())
        return false;
    std::vector<BYTE> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!DeviceIoControl(link.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         static_cast<DWORD>(data.size()), &got, nullptr))
        return false;
    data.resize(got);
    DWORD tag = 0;
    if (data.size() >= sizeof tag)
        std::memcpy(&tag, data.data(), sizeof tag);
    const size_t namesStart = kHeaderBytes + kNameFieldsBytes +
                              (tag == IO_REPARSE_TAG_SYMLINK ? kSymbolicLinkFlagsBytes : 0);
    if ((tag != IO_REPARSE_TAG_SYMLINK && tag != IO_REPARSE_TAG_MOUNT_POINT) ||
        data.size() < namesStart) {
        SetLastError(ERROR_NOT_A_REPARSE_POINT);
        return false;
    }
    if (!NameAt(data, namesStart, WordAt(data, 8), WordAt(data, 10), names.substitute) ||
        !NameAt(data, namesStart, WordAt(data, 12), WordAt(data, 14), names.print)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

}  // namespace

bool ReadLinkTarget(const std::wstring& path, std::wstring& target) {
    ReparseNames names;
    if (!ReadNames(path, names))
        return false;
    // A junction made by other tools may carry no print name.
    target = names.print.empty() ? names.substitute : names.print;
    return true;
}

bool LinkPointsAt(const std::wstring& path, const std::wstring& target) {
    ReparseNames names;
    if (!ReadNames(path, names))
        return false;
    const std::wstring ntPrefix = L"\\??\\";
    std::wstring substitute = names.substitute;
    if (substitute.compare(0, ntPrefix.size(), ntPrefix) == 0)
        substitute.erase(0, ntPrefix.size());
    return SamePath(names.print, target) || SamePath(substitute, target);
}

}  // namespace linkops
