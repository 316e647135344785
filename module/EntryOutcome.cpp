/*
 * Turns the result of a link creation or removal into the one value an action answers, and that
 * value into its log line. Results enter through CreationOutcome or RemovalOutcome, where a
 * failure's status becomes a reason by way of ReasonOf. OutcomeLogLine then looks the kind up in
 * the OutcomeLines table and adds a path of the entry where the row asks for one. The reason takes
 * no part in that line; it stays in the value for the caller.
 */
#include "module/EntryOutcome.h"

namespace actions {

namespace {

FailureReason ReasonOf(linkops::CreationResult::Status status) {
    using Status = linkops::CreationResult::Status;
    switch (status) {
    case Status::TargetMissing:
        return FailureReason::TargetMissing;
    case Status::PathTaken:
        return FailureReason::PathTaken;
    case Status::Unreadable:
        return FailureReason::Unreadable;
    case Status::Refused:
        return FailureReason::Refused;
    case Status::NotJournaled:
        return FailureReason::NotJournaled;
    // Created shares the way out with NotMade and would read as SystemRefused, so the caller has
    // to test for success first, as CreationOutcome does.
    case Status::Created:
    case Status::NotMade:
        break;
    }
    return FailureReason::SystemRefused;
}

FailureReason ReasonOf(linkops::RemovalResult::Status status) {
    using Status = linkops::RemovalResult::Status;
    switch (status) {
    // A real file or directory where the link should be gives the same reason as a creation that
    // finds its path taken.
    case Status::RealEntry:
        return FailureReason::PathTaken;
    case Status::Unreadable:
        return FailureReason::Unreadable;
    case Status::Refused:
        return FailureReason::Refused;
    case Status::NotJournaled:
        return FailureReason::NotJournaled;
    case Status::Removed:
    case Status::NothingThere:
    case Status::NotRemoved:
        break;
    }
    return FailureReason::SystemRefused;
}

}  // namespace

EntryOutcome PlainOutcome(Outcome outcome, FailureReason reason) {
    EntryOutcome plain;
    plain.outcome = outcome;
    plain.reason = reason;
    return plain;
}

EntryOutcome CreationOutcome(const linkops::CreationResult& result, const std::wstring& target,
                             Outcome made, Outcome failed) {
    // On failure only the kind and reason are filled: target, directoryLink and keptEarlierLink
    // keep their defaults, whatever the result holds.
    if (!result.Created())
        return PlainOutcome(failed, ReasonOf(result.status));
    EntryOutcome outcome;
    outcome.outcome = made;
    outcome.target = target;
    outcome.directoryLink = result.directoryLink;
    outcome.keptEarlierLink = result.keptEarlierLink;
    return outcome;
}

EntryOutcome RemovalOutcome(const linkops::RemovalResult& result) {
    if (!result.LinkGone())
        return PlainOutcome(Outcome::RemovalFailed, ReasonOf(result.status));
    EntryOutcome outcome;
    // The kind has to be set here because a fresh EntryOutcome starts as CreationFailed; its
    // reason already starts as None.
    outcome.outcome = Outcome::Removed;
    return outcome;
}

const std::vector<OutcomeLine>& OutcomeLines() {
    using Naming = OutcomeLine::Naming;
    // Built once, on the first call, so the reference handed out stays good. Rows are found by
    // their kind, so their order is free.
    static const std::vector<OutcomeLine> lines = {
        {Outcome::Created, L"Success: link is created", Naming::Nothing},
        {Outcome::CreationFailed, L"Failed: failed to create link", Naming::Nothing},
        {Outcome::Removed, L"Success: link is removed", Naming::Nothing},
        {Outcome::RemovalFailed, L"Failed: failed to remove link", Naming::Nothing},
        {Outcome::KeptTargetExists, L"Target Directory exists: ", Naming::Target},
        {Outcome::KeptChanged, L"The link changed since it was made, it stays: ", Naming::Link},
        {Outcome::KeptOtherProduct, L"Another product made the link since, it stays: ",
         Naming::Link},
        {Outcome::ReTargeted, L"Success: link is created. Re-Targeted", Naming::Nothing},
        {Outcome::ReTargetFailed, L"Failed: failed to create (Re-Target) link", Naming::Nothing},
        {Outcome::NotReTargetable, L"", Naming::Nothing},
        {Outcome::OldTargetExists,
         L"Old target exists. No need to re-map this link. Continue processing with the next link",
         Naming::Nothing},
        {Outcome::NoNewTarget, L"", Naming::Nothing},
    };
    return lines;
}

std::wstring OutcomeLogLine(const EntryOutcome& outcome, const LinkEntry& entry) {
    for (const OutcomeLine& line : OutcomeLines()) {
        if (line.outcome != outcome.outcome)
            continue;
        std::wstring text = line.text;
        // The path comes from the entry, not from the outcome's own target. With target C:\Data,
        // KeptTargetExists gives "Target Directory exists: C:\Data".
        if (line.naming == OutcomeLine::Naming::Target)
            text += entry.target;
        else if (line.naming == OutcomeLine::Naming::Link)
            text += entry.symlink;
        return text;
    }
    // A kind without a row reads the same as a row with empty text: no line.
    return std::wstring();
}

}  // namespace actions
