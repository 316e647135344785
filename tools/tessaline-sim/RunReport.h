// What a run prints: each action between its start and end lines, the lines
// its log receives as they are written, notes about the package on stderr, and
// at the end one summary line of the links' outcomes, counted from the
// actions' own outcome lines.
#pragma once

#include <ostream>
#include <string>

#include "module/EntryOutcome.h"
#include "platform/posix/CompactText.h"

namespace tessalinesim {

class RunReport {
public:
    RunReport(std::ostream& out, std::ostream& err);

    void ActionStart(const std::wstring& name);
    void ActionEnd(const std::wstring& name);
    // A line of an action's installer log, read where the installer keeps
    // it: printed at once, and counted when it reports the outcome of a link
    // or a row.
    void LogLine(const standin::CompactText& line);
    // A line about the package's files: printed, not counted.
    void FileLine(const std::wstring& line);

    // A problem of the package that the installer would stop at and the
    // simulator goes past.
    void Note(const std::wstring& line);
    void ConditionDidNotParse(const std::wstring& note);
    void FileActionFailed(const std::wstring& note);

    // "links made N, removed N, re-targeted N, failed N; rows skipped N".
    std::string Summary() const;
    // True when a link or row failed, a condition did not parse or a file
    // action failed: what --strict turns into exit status 3.
    bool AnythingFailed() const;

private:
    void Count(Outcome outcome);

    std::ostream& out_;
    std::ostream& err_;
    unsigned made_ = 0;
    unsigned removed_ = 0;
    unsigned reTargeted_ = 0;
    unsigned failed_ = 0;
    unsigned skipped_ = 0;
    unsigned conditionErrors_ = 0;
    unsigned fileFailures_ = 0;
};

}  // namespace tessalinesim
