// What ScanTable decides for one row of the Tessaline table, from the row as
// formatted and its condition's result: whether the row is scheduled, and if
// not, why. ScanTable logs its lines from it; `tessaline list` shows its
// reason. A new refusal is an outcome here, its test in DecideRow and its
// words in RowDecision.cpp, and both follow.
#pragma once

#include <string>
#include <vector>

#include "module/LinkEntry.h"
#include "platform/Platform.h"

namespace actions {

// In the order DecideRow tests them.
enum class RowOutcome {
    Scheduled,
    NothingToLink,   // the link or the target formats to nothing
    ConditionFalse,  // the condition is false
    ConditionError,  // the condition does not parse
    HoldsNul,        // a path holds a NUL ("[~]"), which would cut it short
    NotAbsolute,     // the link path is not an absolute path
    NamesDevice,     // a path names a device (CON, "\\.\"...)
    NamesStream,     // a path names an alternate data stream ("file:stream")
    NotXmlText,      // a value holds a character the link list cannot carry
};

struct RowDecision {
    RowOutcome outcome = RowOutcome::Scheduled;
    std::wstring path;  // the path a refusal of one path names (HoldsNul: as written)
    std::wstring part;  // the part of it that names a device or a stream
};

// A row's two path columns as the table holds them, before formatting.
struct WrittenPaths {
    std::wstring symlink;
    std::wstring target;
};

// The decision for `row` (its paths formatted, their backslash runs
// collapsed; `written` as the table holds them) whose condition gave
// `condition`. Touches nothing.
RowDecision DecideRow(const WrittenPaths& written, const LinkEntry& row, MSICONDITION condition);

// The lines ScanTable logs for the decision after the row's processing
// line: the condition's outcome, then a refusal's "Failed: " line; for a row
// with nothing to link, its skip line alone.
std::vector<std::wstring> DecisionLines(const RowDecision& decision, MSICONDITION condition);

// Why the row is not scheduled, in words; empty for a scheduled row.
std::wstring DecisionReason(const RowDecision& decision);

}  // namespace actions
