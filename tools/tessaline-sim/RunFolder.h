// The run's own temporary folder (under TMPDIR): cabinets copied out of the
// package, files on their way out of a cabinet, and the files a run took away
// or replaced, kept there so that a rollback can put them back. Made when
// first needed; removed with all it holds when the run ends.
#pragma once

#include <string>

namespace tessalinesim {

class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // A new path inside the folder, with nothing there yet. Empty, with
    // `error`, when the folder cannot be made.
    std::string NewPath(std::string& error);

private:
    std::string path_;
    unsigned long used_ = 0;
};

// Moves the file or link `fromName` of the directory open as `from` to `toName` of the directory
// open as `to`, replacing a file or link there: a rename, or between file systems a copy (a link
// as a link) and the removal of the original. Neither name's last level is followed; AT_FDCWD
// with an absolute name stands for the run's own folder. False with `error` (the system's
// reason).
bool MoveEntry(int from, const std::string& fromName, int to, const std::string& toName,
               std::string& error);

}  // namespace tessalinesim
