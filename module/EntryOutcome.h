// What a deferred action did with one entry of its list, as a value: the
// action's operation answers it, the frame writes the entry's outcome line
// from it (one table, OutcomeLines), and the links the product made are
// remembered from it. The simulator's report reads the lines back through
// the same table.
#pragma once

#include <string>
#include <vector>

#include "linkops/LinkCreation.h"
#include "linkops/LinkRemoval.h"
#include "module/LinkEntry.h"

namespace actions {

enum class Outcome {
    Created,           // CreateLinks: the link stands
    CreationFailed,    // CreateLinks: it does not; the lines before say why
    Removed,           // RemoveLinks: the link is gone, or was never there
    RemovalFailed,     // RemoveLinks: it stays; the lines before say why
    KeptTargetExists,  // RemoveLinks: its target directory is still there, so the link stays
    KeptChanged,       // a remembered link that no longer points where it was made to point stays
    KeptOtherProduct,  // RemoveLinks: another product of the family made the link since: it stays
    ReTargeted,      // ReTargetLinks: the link points at the newest directory beside the old target
    ReTargetFailed,  // ReTargetLinks: the link is as it was; the lines before say why
    NotReTargetable,  // ReTargetLinks: the entry does not allow it
    OldTargetExists,  // ReTargetLinks: nothing to repair
    NoNewTarget,      // ReTargetLinks: the search found no directory, and said why
};

// Why an entry failed.
enum class FailureReason {
    None,
    TargetMissing,  // nothing at the target
    PathTaken,      // a real file or directory holds the link path
    Unreadable,     // a path could not be read
    Refused,        // a link an ordinary user could have made is on the way
    SystemRefused,  // the system did not make or remove the link
    NotJournaled,   // the run's journal could not be written: nothing was changed
};

struct EntryOutcome {
    Outcome outcome = Outcome::CreationFailed;
    FailureReason reason = FailureReason::None;
    std::wstring target;           // Created, ReTargeted: where the link points now
    bool directoryLink = false;    // Created, ReTargeted: the kind it was made as
    std::wstring keptEarlierLink;  // Created, ReTargeted: where the link it replaced is kept
};

// An outcome that carries nothing besides its kind and reason.
EntryOutcome PlainOutcome(Outcome outcome, FailureReason reason = FailureReason::None);

// The outcome of a creation that made `made` (Created or ReTargeted) when
// the link stands, else `failed`, with the reason; `target` is what the link
// was made to point at.
EntryOutcome CreationOutcome(const linkops::CreationResult& result, const std::wstring& target,
                             Outcome made, Outcome failed);

// Removed when the link is gone (or was never there), else RemovalFailed
// with the reason.
EntryOutcome RemovalOutcome(const linkops::RemovalResult& result);

// The line that reports an outcome: its text, and what of the entry follows
// it. An outcome whose text is empty has no line of its own.
struct OutcomeLine {
    enum class Naming { Nothing, Target, Link };
    Outcome outcome;
    const wchar_t* text;
    Naming naming;
};

// One row for each outcome.
const std::vector<OutcomeLine>& OutcomeLines();

// The outcome line of `outcome` for `entry`; empty when it has none.
std::wstring OutcomeLogLine(const EntryOutcome& outcome, const LinkEntry& entry);

// Every line that reports a failure, an entry's or the action's, begins so.
inline constexpr const wchar_t* FailureLineStart = L"Failed: ";

}  // namespace actions
