// DeviceIoControl with FSCTL_GET_REPARSE_POINT: the reparse point of an entry
// that CreateFileW opened itself. A symbolic link answers its target as
// Windows stores it: the print name as the target was written and the
// substitute name "\??\" and the same for an absolute target, both names
// and SYMLINK_FLAG_RELATIVE for a relative one. The stand-in keeps a POSIX
// target (FileSystemEntries.h), so the written text comes back as the drive
// map reads that target: "C:\Apps\App 1.2", never with "." or ".." or "/".
#include <cstring>
#include <string>
#include <vector>

#include "FileSystemEntries.h"
#include "FileSystemHandles.h"
#include "FileSystemPaths.h"
#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "KernelObjects.h"
#include "WideText.h"

namespace standin {
namespace {

BOOL Fail(DWORD code) {
    SetThreadLastError(code);
    return FALSE;
}

void PutWord(std::vector<BYTE>& bytes, size_t at, WORD value) {
    std::memcpy(&bytes[at], &value, sizeof value);
}

void PutDword(std::vector<BYTE>& bytes, size_t at, DWORD value) {
    std::memcpy(&bytes[at], &value, sizeof value);
}

void AppendUtf16(std::vector<BYTE>& bytes, const std::wstring& text) {
    for (wchar_t c : text) {
        // Names here are paths: every character fits one UTF-16 unit or is
        // written as U+FFFD.
        const WORD unit = c > 0xFFFF ? 0xFFFD : static_cast<WORD>(c);
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
}

// The reparse data of the entry the handle holds: its tag, then for a link
// the two names (and for a symbolic link its flags). Both are read through
// the handle's own descriptor, so a link swapped in at its name after the
// open is not what it answers.
bool ReparseData(const OpenedEntry& opened, std::vector<BYTE>& bytes) {
    const Entry entry = EntryOf(opened);
    if (entry.reparseTag == 0)
        return false;
    std::wstring printName;
    std::wstring substituteName;
    DWORD flags = 0;
    if (IsLinkKind(entry.kind)) {
        std::string stored;
        ReadLinkTextAt(opened.entry.Get(), "", stored);
        const std::string target = LinkTargetOfText(stored, opened.Posix());
        if (!target.empty() && target[0] == '/') {
            printName = WindowsPathOf(target);
            if (printName.empty())
                printName = FromUtf8(target);
            substituteName = L"\\??\\" + printName;
        } else {
            printName = FromUtf8(target);
            for (wchar_t& c : printName)
                if (c == L'/')
                    c = L'\\';
            substituteName = printName;
            flags = SYMLINK_FLAG_RELATIVE;
        }
    }
    const bool symbolicLink = entry.reparseTag == IO_REPARSE_TAG_SYMLINK;
    const bool junction = entry.reparseTag == IO_REPARSE_TAG_MOUNT_POINT;
    const size_t header = 8;
    const size_t fields = symbolicLink ? 12 : junction ? 8 : 0;
    bytes.assign(header + fields, 0);
    PutDword(bytes, 0, entry.reparseTag);
    if (fields > 0) {
        const WORD substituteBytes = static_cast<WORD>(substituteName.size() * 2);
        const WORD printBytes = static_cast<WORD>(printName.size() * 2);
        PutWord(bytes, 8, 0);
        PutWord(bytes, 10, substituteBytes);
        PutWord(bytes, 12, substituteBytes);
        PutWord(bytes, 14, printBytes);
        if (symbolicLink)
            PutDword(bytes, 16, flags);
        AppendUtf16(bytes, substituteName);
        AppendUtf16(bytes, printName);
    }
    PutWord(bytes, 4, static_cast<WORD>(bytes.size() - header));
    return true;
}

}  // namespace
}  // namespace standin

extern "C" BOOL WINAPI DeviceIoControl(HANDLE device, DWORD controlCode, LPVOID inBuffer,
                                       DWORD inBufferSize, LPVOID outBuffer, DWORD outBufferSize,
                                       DWORD* bytesReturned, LPOVERLAPPED overlapped) {
    using namespace standin;
    if (bytesReturned)
        *bytesReturned = 0;
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return FALSE;
    const std::shared_ptr<OpenedEntry> opened = OpenedEntryOf(device);
    if (!opened)
        return Fail(ERROR_INVALID_HANDLE);
    if (controlCode != FSCTL_GET_REPARSE_POINT || inBuffer || inBufferSize != 0 || overlapped ||
        !bytesReturned)
        return Fail(ERROR_INVALID_PARAMETER);
    std::vector<BYTE> bytes;
    if (opened->deleted || !ReparseData(*opened, bytes))
        return Fail(ERROR_NOT_A_REPARSE_POINT);
    if (!outBuffer || outBufferSize < 8)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    const DWORD copied = outBufferSize < bytes.size() ? outBufferSize : bytes.size();
    std::memcpy(outBuffer, bytes.data(), copied);
    *bytesReturned = copied;
    if (copied < bytes.size())
        return Fail(ERROR_MORE_DATA);
    SetThreadLastError(ERROR_SUCCESS);
    return TRUE;
}
