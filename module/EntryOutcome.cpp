#include "module/EntryOutcome.h"

namespace {

EntryOutcome Failed(Outcome outcome, FailureReason reason) {
    EntryOutcome failed;
    failed.outcome = outcome;
    failed.reason = reason;
    return failed;
}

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
    case Status::Created:
    case Status::NotMade:
        break;
    }
    return FailureReason::SystemRefused;
}

FailureReason ReasonOf(linkops::RemovalResult::Status status) {
    using Status = linkops::RemovalResult::Status;
    switch (status) {
    case Status::RealEntry:
        return FailureReason::PathTaken;
    case Status::Unreadable:
        return FailureReason::Unreadable;
    case Status::Refused:
        return FailureReason::Refused;
    case Status::Removed:
    case Status::NothingThere:
    case Status::NotRemoved:
        break;
    }
    return FailureReason::SystemRefused;
}

}  // namespace

EntryOutcome CreationOutcome(const linkops::CreationResult& result, const std::wstring& target,
                             Outcome made, Outcome failed) {
    if (!result.Created())
        return Failed(failed, ReasonOf(result.status));
    EntryOutcome outcome;
    outcome.outcome = made;
    outcome.target = target;
    outcome.directoryLink = result.directoryLink;
    outcome.keptEarlierLink = result.keptEarlierLink;
    return outcome;
}

EntryOutcome RemovalOutcome(const linkops::RemovalResult& result) {
    if (!result.LinkGone())
        return Failed(Outcome::RemovalFailed, ReasonOf(result.status));
    EntryOutcome outcome;
    outcome.outcome = Outcome::Removed;
    return outcome;
}

const std::vector<OutcomeLine>& OutcomeLines() {
    static const std::vector<OutcomeLine> lines = {
        {Outcome::Created, L"Success: link is created", false},
        {Outcome::CreationFailed, L"Failed: failed to create link", false},
        {Outcome::Removed, L"Success: link is removed", false},
        {Outcome::RemovalFailed, L"Failed: failed to remove link", false},
        {Outcome::KeptTargetExists, L"Target Directory exists: ", true},
        {Outcome::ReTargeted, L"Success: link is created. Re-Targeted", false},
        {Outcome::ReTargetFailed, L"Failed: failed to create (Re-Target) link", false},
        {Outcome::NotReTargetable, L"", false},
        {Outcome::OldTargetExists,
         L"Old target exists. No need to re-map this link. Continue processing with the next link",
         false},
        {Outcome::NoNewTarget, L"", false},
    };
    return lines;
}

std::wstring OutcomeLogLine(const EntryOutcome& outcome, const LinkEntry& entry) {
    for (const OutcomeLine& line : OutcomeLines()) {
        if (line.outcome != outcome.outcome)
            continue;
        std::wstring text = line.text;
        if (line.namesTarget)
            text += entry.target;
        return text;
    }
    return std::wstring();
}
