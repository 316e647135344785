// The files the actions keep between their calls, read whole and written a
// record at a time, each write flushed before the call returns. A link at a
// file's name is never followed (FILE_FLAG_OPEN_REPARSE_POINT): it reads as
// empty and takes no writes.
#pragma once

#include <string>

#include "sources/stdInstallLib/SystemOwner.h"

namespace linkops {

// Reads the whole file at `path` into `content`. False when it cannot be
// opened or read; the thread's last error says why (ERROR_FILE_NOT_FOUND
// when there is no file).
[[nodiscard]] bool ReadDataFile(const std::wstring& path, std::string& content);

// A file written at its end, each write flushed.
class AppendedFile {
public:
    AppendedFile() = default;
    AppendedFile(const AppendedFile&) = delete;
    AppendedFile& operator=(const AppendedFile&) = delete;

    enum class Mode {
        CreateNew,         // a new file; one at the path fails with ERROR_FILE_EXISTS
        ContinueExisting,  // the file at the path, written on at its end
    };
    // False, the last error saying why, when the file cannot be had, or
    // this one holds a file already.
    [[nodiscard]] bool Open(const std::wstring& path, Mode mode);
    bool IsOpen() const { return file.Valid(); }

    // Writes `bytes` at the end and flushes them. False, the last error
    // saying why, when either fails.
    [[nodiscard]] bool Append(const std::string& bytes);

private:
    msistd::FileHandle file;
};

// Puts `content` at `path` in one step: written and flushed under a name of
// its own beside it, then renamed over whatever file was at `path`. False,
// the last error saying why, with the file at `path` as it was.
[[nodiscard]] bool ReplaceDataFile(const std::wstring& path, const std::string& content);

}  // namespace linkops
