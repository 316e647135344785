// What ScanTable decides for one row of the Tessaline table, made with the
// same formatting, condition evaluation and row decision, touching no file.
#pragma once

#include <string>

#include "LinkTable.h"
#include "module/RowDecision.h"
#include "platform/Platform.h"

namespace tessaline {

struct ScheduledLink {
    std::wstring symlink;  // formatted, backslash runs collapsed
    std::wstring target;   // the same
    // Where the deferred actions read them: their full paths (a relative
    // target read from the link's directory); empty when they cannot be
    // made full.
    std::wstring symlinkFullPath;
    std::wstring targetFullPath;
    MSICONDITION condition = MSICONDITION_NONE;
    actions::RowDecision decision;

    bool Scheduled() const { return decision.outcome == actions::RowOutcome::Scheduled; }
};

ScheduledLink ScheduleLink(MSIHANDLE session, const LinkTableRow& row);

// "true", "false", "none" (no condition) or "error".
std::wstring ConditionText(MSICONDITION condition);

}  // namespace tessaline
