// The run journal: what one deferred action of one installation run changes
// in the tree, written a step at a time before each step is made, so that
// the action's rollback, a separate call that may come after this one ended
// half-way, undoes exactly what was done (JournalUndo.h), and the
// installation's commit removes the earlier links kept aside.
#pragma once

#include <string>
#include <vector>

#include "linkops/DataFile.h"

namespace linkops {

struct JournalEntry {
    enum class Kind {
        LinkMade,          // a link is made at `path`, pointing at `target`
        EarlierLinkKept,   // the earlier link at `path` (`target`) is renamed to `keptPath`
        DirectoryMade,     // the directory `path` is made
        LinkRemoved,       // the link at `path` (`target`) is removed
        DirectoryRemoved,  // the empty directory `path` is removed
        RecordReplaced,    // the file `path` is replaced; `before` held what it held
    };
    Kind kind = Kind::LinkMade;
    std::wstring path;
    std::wstring target;  // a link's target text, as it was made
    bool directoryLink = false;
    std::wstring keptPath;
    // LinkMade: the deepest level of the link's path that stood when the run
    // was scheduled; the levels below it came with the run. Empty: not known.
    std::wstring boundary;
    // RecordReplaced: the file's content before, or none (`existed` false).
    bool existed = false;
    std::string before;
};

class RunJournal {
public:
    RunJournal() = default;
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Opens the journal at `path`: a new one, or the one this action began
    // earlier in the same run. False, the last error saying why, when
    // neither can be had.
    [[nodiscard]] bool Open(const std::wstring& path);
    const std::wstring& Path() const { return path; }

    // Writes `entry` and flushes it. False, the last error saying why, when
    // it could not: the change it announces must then not be made, and no
    // later entry is written (the file may end in half an entry, which the
    // reader leaves out).
    [[nodiscard]] bool Write(const JournalEntry& entry);

private:
    AppendedFile file;
    std::wstring path;
    bool broken = false;
};

// The entries of the journal at `path`, in the order they were written. False,
// the last error saying why, when it cannot be read or is no journal
// (ERROR_FILE_NOT_FOUND: there is none).
[[nodiscard]] bool ReadJournal(const std::wstring& path, std::vector<JournalEntry>& entries);

}  // namespace linkops
