// What ScanTable decides for one row of the Tessaline table, made with the
// same formatting, condition evaluation and path tests, touching no file.
#pragma once

#include <string>

#include "LinkTable.h"
#include "platform/Platform.h"

namespace tessaline {

// In the order ScanTable tests them.
enum class LinkOutcome {
    Scheduled,
    NothingToLink,  // the link or the target formats to nothing
    ConditionFalse,
    ConditionError,  // the condition does not parse
    NotAbsolute,     // the link path is not an absolute path
    NotXmlText,      // a value holds a character the link list cannot carry
};

struct ScheduledLink {
    std::wstring symlink;  // formatted, backslash runs collapsed
    std::wstring target;   // the same
    // Where the deferred actions read them: their full paths (a relative
    // target read from the link's directory); empty when they cannot be
    // made full.
    std::wstring symlinkFullPath;
    std::wstring targetFullPath;
    MSICONDITION condition = MSICONDITION_NONE;
    LinkOutcome outcome = LinkOutcome::Scheduled;
};

ScheduledLink ScheduleLink(MSIHANDLE session, const LinkTableRow& row);

// Why a row is not scheduled, in words; empty for a scheduled one.
std::wstring OutcomeText(LinkOutcome outcome);
// "true", "false", "none" (no condition) or "error".
std::wstring ConditionText(MSICONDITION condition);

}  // namespace tessaline
