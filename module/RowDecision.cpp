#include "module/RowDecision.h"

#include "linkops/DevicePath.h"
#include "linkops/PathHelpers.h"
#include "platform/xml/XmlCharacters.h"

namespace actions {

namespace {

// The words of one decision: the "Failed: " line ScanTable logs for a
// refusal, and the reason `tessaline list` shows for any row not scheduled.
struct DecisionWords {
    std::wstring failedLine;
    std::wstring reason;
};

DecisionWords WordsOf(const RowDecision& decision) {
    switch (decision.outcome) {
    case RowOutcome::Scheduled:
        return {};
    case RowOutcome::NothingToLink:
        return {L"", L"the link or the target formats to nothing"};
    case RowOutcome::ConditionFalse:
        return {L"", L"the condition is false"};
    case RowOutcome::ConditionError:
        return {L"", L"the condition does not parse"};
    case RowOutcome::HoldsNul:
        // The system reads a path up to its first NUL: the link would be made
        // at (or point at) a place the author never wrote.
        return {L"Failed: the path holds a NUL character ([~]), which would cut it short: " +
                    decision.path,
                L"a path holds a NUL character ([~])"};
    case RowOutcome::NotAbsolute:
        // The system would read it against the installer's current
        // directory, System32 as a rule: never a place the author meant.
        return {L"Failed: the link path is not an absolute path: " + decision.path,
                L"the link path is not an absolute path"};
    case RowOutcome::NamesDevice:
        return {L"Failed: the path names a device (" + decision.part +
                    L"), not a file or directory: " + decision.path,
                L"a path names a device (" + decision.part + L")"};
    case RowOutcome::NamesStream:
        return {L"Failed: the path names an alternate data stream (" + decision.part +
                    L"), not a file or directory: " + decision.path,
                L"a path names an alternate data stream (" + decision.part + L")"};
    case RowOutcome::NotXmlText:
        // Written into the list, such a character would make the whole list
        // unreadable for the deferred actions, not just this row.
        return {L"Failed: the link holds a character that the XML document cannot carry",
                L"a value holds a character the link list cannot carry"};
    }
    return {};
}

const wchar_t* ConditionLine(MSICONDITION condition) {
    switch (condition) {
    case MSICONDITION_TRUE:
        return L"\tCondition for link creation was evaluated as TRUE -> link will be created";
    case MSICONDITION_NONE:
        return L"\tThere isn't condition for link creation -> link will be created";
    case MSICONDITION_FALSE:
        return L"\tCondition for link creation was evaluated as FALSE -> link will NOT be created";
    default:
        return L"\tCondition for link creation contains ERRORS -> link will NOT be created";
    }
}

RowDecision Decision(RowOutcome outcome, std::wstring path = std::wstring(),
                     std::wstring part = std::wstring()) {
    RowDecision decision;
    decision.outcome = outcome;
    decision.path = std::move(path);
    decision.part = std::move(part);
    return decision;
}

// Where the installer formats in another process (as for a custom action
// under Wine), the text comes back cut at its first NUL: the "[~]" that
// made it is then seen only in the column as written.
bool HoldsNul(const std::wstring& written, const std::wstring& formatted) {
    return written.find(L"[~]") != std::wstring::npos ||
           formatted.find(L'\0') != std::wstring::npos;
}

bool IsListText(const LinkEntry& row) {
    return xmldom::IsXmlText(row.symlink) && xmldom::IsXmlText(row.target) &&
           xmldom::IsXmlText(row.re_target) && xmldom::IsXmlText(row.exclude);
}

}  // namespace

RowDecision DecideRow(const WrittenPaths& written, const LinkEntry& row, MSICONDITION condition) {
    if (row.symlink.empty() || row.target.empty())
        return Decision(RowOutcome::NothingToLink);
    if (condition == MSICONDITION_FALSE)
        return Decision(RowOutcome::ConditionFalse);
    if (condition != MSICONDITION_TRUE && condition != MSICONDITION_NONE)
        return Decision(RowOutcome::ConditionError);
    if (HoldsNul(written.symlink, row.symlink))
        return Decision(RowOutcome::HoldsNul, written.symlink);
    if (HoldsNul(written.target, row.target))
        return Decision(RowOutcome::HoldsNul, written.target);
    if (!linkops::IsAbsolutePath(row.symlink))
        return Decision(RowOutcome::NotAbsolute, row.symlink);
    for (const std::wstring* path : {&row.symlink, &row.target}) {
        const linkops::DeviceName name = linkops::FindDeviceName(*path);
        if (name.kind == linkops::DeviceKind::Device)
            return Decision(RowOutcome::NamesDevice, *path, name.part);
        if (name.kind == linkops::DeviceKind::DataStream)
            return Decision(RowOutcome::NamesStream, *path, name.part);
    }
    if (!IsListText(row))
        return Decision(RowOutcome::NotXmlText);
    return Decision(RowOutcome::Scheduled);
}

std::vector<std::wstring> DecisionLines(const RowDecision& decision, MSICONDITION condition) {
    if (decision.outcome == RowOutcome::NothingToLink)
        return {L"    no enought information. skip."};
    std::vector<std::wstring> lines = {ConditionLine(condition)};
    std::wstring failed = WordsOf(decision).failedLine;
    if (!failed.empty())
        lines.push_back(std::move(failed));
    return lines;
}

std::wstring DecisionReason(const RowDecision& decision) {
    return WordsOf(decision).reason;
}

}  // namespace actions
