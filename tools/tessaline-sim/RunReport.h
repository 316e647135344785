// What a run prints: each action between its start and end lines, the lines
// its log receives as they are written, notes about the package on stderr, and
// at the end one summary line of the links' outcomes, counted from the
// actions' own outcome lines (module/EntryOutcome.h), the links a removal
// left and why, and what a rollback undid.
#pragma once

#include <map>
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

    // "links made N, removed N, re-targeted N, failed N; rows skipped N", then
    // "; links kept N (REASON N, ...)" when a removal left links, and
    // "; rolled back: N made links taken away, N removed links made again"
    // when a rollback undid any.
    std::string Summary() const;
    // The links a removal left (kept, and not removed by a later pass).
    size_t LinksKept() const { return kept_.size(); }
    // True when a link or row failed, a condition did not parse or a file
    // action failed: what --strict turns into exit status 3.
    bool AnythingFailed() const;

private:
    void Count(actions::Outcome outcome);
    void Keep(const char* reason);

    std::ostream& out_;
    std::ostream& err_;
    unsigned made_ = 0;
    unsigned removed_ = 0;
    unsigned reTargeted_ = 0;
    unsigned failed_ = 0;
    unsigned skipped_ = 0;
    unsigned conditionErrors_ = 0;
    unsigned fileFailures_ = 0;
    unsigned undoneMade_ = 0;
    unsigned undoneRemoved_ = 0;
    // The link the lines being read are about, from the line that opened them.
    std::wstring current_;
    // Each link a removal left, with why.
    std::map<std::wstring, const char*> kept_;
};

}  // namespace tessalinesim
