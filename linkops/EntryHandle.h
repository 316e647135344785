// An entry of the file system opened itself, to be confirmed and then
// deleted or renamed through the same handle: the handle stays bound to what
// it opened, so a name swapped for something else after the open (a real
// file, a junction to a system folder) is never what the step deletes or
// moves. At worst the step fails.
//
// Opened with DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, every kind of
// sharing, OPEN_EXISTING and FILE_FLAG_OPEN_REPARSE_POINT |
// FILE_FLAG_BACKUP_SEMANTICS: the last name is opened itself, a link or a
// junction included, a directory too; the levels above it are followed as
// the system follows them.
#pragma once

#include <string>

#include "sources/stdInstallLib/SystemOwner.h"
#include "platform/Platform.h"

namespace linkops {

class EntryHandle {
public:
    EntryHandle() = default;
    EntryHandle(const EntryHandle&) = delete;
    EntryHandle& operator=(const EntryHandle&) = delete;

    // Opens the entry at `fullPath`, closing any entry held before. False,
    // with the thread's last error, when it cannot be opened.
    [[nodiscard]] bool Open(const std::wstring& fullPath);
    bool IsOpen() const { return handle.Valid(); }
    // Lets the entry go; the thread's last error is kept.
    void Close();

    // Whether the entry is a symbolic link or a junction, by its reparse
    // tag (a cloud placeholder or a deduplicated file carries a reparse
    // point too, and is a real file). False with the last error set:
    // ERROR_NOT_A_REPARSE_POINT when it is something else.
    bool IsLink();
    // Whether the entry is a directory and no reparse point. False with
    // the last error set: ERROR_DIRECTORY when it is something else.
    bool IsPlainDirectory();

    // Deletes the entry (FileDispositionInfo): it goes when the handle
    // closes. A directory that holds anything refuses (ERROR_DIR_NOT_EMPTY).
    [[nodiscard]] bool Delete();
    // Renames the entry to `fullPath`, never over anything there
    // (FileRenameInfo, ReplaceIfExists false).
    [[nodiscard]] bool Rename(const std::wstring& fullPath);

private:
    [[nodiscard]] bool ReadAttributes(FILE_ATTRIBUTE_TAG_INFO& info);

    msistd::FileHandle handle;
};

}  // namespace linkops
