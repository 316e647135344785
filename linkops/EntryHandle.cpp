/*
 * Holds one open file system entry and sends each question about it, and each change to it,
 * through that one handle, so what was checked is what gets changed. Open has to succeed before
 * the rest is of use; IsLink and IsPlainDirectory then read the attributes, and Delete and Rename
 * each fill a record and hand it to the system. Answers are plain booleans, so callers can chain
 * the steps with && and stop at the first that fails.
 */
#include "linkops/EntryHandle.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "linkops/PathHelpers.h"
#include "linkops/RunTimeFunctions.h"

namespace linkops {

bool EntryHandle::Open(const std::wstring& fullPath) {
    Close();
    // The earlier entry is already let go here, so a failed open leaves nothing held.
    msistd::FileHandle opened(
        CreateFileW(SystemPath(fullPath).c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened.Valid())
        return false;
    handle.Swap(opened);
    return true;
}

void EntryHandle::Close() {
    // The swap empties the member, and the local closes the old handle as it goes out of scope.
    msistd::FileHandle closing;
    handle.Swap(closing);
}

bool EntryHandle::ReadAttributes(FILE_ATTRIBUTE_TAG_INFO& info) {
    return CallGetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &info, sizeof info);
}

bool EntryHandle::IsLink() {
    FILE_ATTRIBUTE_TAG_INFO info = {};
    if (!ReadAttributes(info))
        return false;
    // The tag has a meaning only when the reparse point attribute is set, so both are tested.
    const bool link = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                      (info.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
                       info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
    // The query itself succeeded, so without this the last error would not explain the false.
    if (!link)
        SetLastError(ERROR_NOT_A_REPARSE_POINT);
    return link;
}

bool EntryHandle::IsPlainDirectory() {
    FILE_ATTRIBUTE_TAG_INFO info = {};
    if (!ReadAttributes(info))
        return false;
    // A junction or directory link carries the directory attribute too; the second test keeps it
    // out.
    const bool directory = (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                           (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    if (!directory)
        SetLastError(ERROR_DIRECTORY);
    return directory;
}

bool EntryHandle::Delete() {
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return CallSetFileInformationByHandle(handle.Get(), FileDispositionInfo, &disposition,
                                          sizeof disposition);
}

bool EntryHandle::Rename(const std::wstring& fullPath) {
    const std::wstring name = SystemPath(fullPath);
    // The record ends in the name, of the length it says, without a null.
    const size_t nameBytes = name.size() * sizeof(WCHAR);
    // On 64-bit Windows FileName starts at byte 20 and a record takes 24: a 10-character name
    // needs 20 + 20 + 2 = 42 bytes, rounded up to 2 records, 48 bytes.
    const size_t size = offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(WCHAR);
    // Whole records, so that the buffer is aligned for one.
    std::vector<FILE_RENAME_INFO> buffer((size + sizeof(FILE_RENAME_INFO) - 1) /
                                         sizeof(FILE_RENAME_INFO));
    FILE_RENAME_INFO& rename = buffer[0];
    std::memset(&rename, 0, buffer.size() * sizeof(FILE_RENAME_INFO));
    rename.ReplaceIfExists = FALSE;
    rename.RootDirectory = nullptr;
    rename.FileNameLength = static_cast<DWORD>(nameBytes);
    // Copies the terminating null as well, which `size` has room for and FileNameLength leaves
    // out.
    std::memcpy(rename.FileName, name.c_str(), nameBytes + sizeof(WCHAR));
    return CallSetFileInformationByHandle(handle.Get(), FileRenameInfo, &rename,
                                          static_cast<DWORD>(size));
}

}  // namespace linkops
