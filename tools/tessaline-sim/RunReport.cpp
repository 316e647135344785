/*
 * Prints what a run does and counts its results by reading the actions' log lines. LogLine
 * remembers the link that an opening line names, and the outcome lines after it are charged to
 * that link, so lines have to arrive in the order they were written. Kept links are held by name,
 * not as a number, so that a later removal can take one out again. Notes go to the error stream,
 * everything else to the output stream.
 */
#include "RunReport.h"

#include "linkops/JournalUndo.h"
#include "module/EntryOutcome.h"
#include "platform/posix/WideText.h"

namespace tessalinesim {
namespace {

// Where the text of a library log line starts, after its prefix
// "Tessaline:<action>: "; 0 for a line without one.
size_t TextStart(const standin::CompactText& line) {
    constexpr std::wstring_view kLibrary = L"Tessaline:";
    if (!line.HasAt(0, kLibrary))
        return 0;
    // The search starts behind the library's name, whose own colon is not the one wanted. In
    // "Tessaline:CreateLinks: " the name takes 10 characters, the second colon is at 21 and the
    // text starts at 23.
    const size_t end = line.Find(L": ", kLibrary.size());
    return end == standin::CompactText::npos ? 0 : end + 2;
}

bool TextIs(const standin::CompactText& line, size_t start, std::wstring_view text) {
    // The subtraction cannot wrap: TextStart answers 0 or a position just behind a match, never
    // one past the line's end.
    return line.size() - start == text.size() && line.HasAt(start, text);
}

// The outcome the line reports, from the actions' own table of outcome lines.
bool OutcomeOf(const standin::CompactText& line, size_t start, actions::Outcome& outcome) {
    // The first match wins, so where one text begins with another, the order of the table decides.
    for (const actions::OutcomeLine& known : actions::OutcomeLines()) {
        const std::wstring_view text = known.text;
        if (text.empty())
            continue;
        // A line that names the entry's target goes on after the text.
        const bool matches = known.naming != actions::OutcomeLine::Naming::Nothing
                                 ? line.HasAt(start, text)
                                 : TextIs(line, start, text);
        if (matches) {
            outcome = known.outcome;
            return true;
        }
    }
    return false;
}

bool TextEndsWith(const standin::CompactText& line, size_t start, std::wstring_view end) {
    // The length test comes first, which keeps the second subtraction from wrapping and the match
    // from reaching back into the prefix.
    return line.size() - start >= end.size() && line.HasAt(line.size() - end.size(), end);
}

// The link a line that opens an entry's lines names ("Processing...: symlink
// = PATH, target = ..."); false for another line.
bool LinkOfEntryLine(const standin::CompactText& line, size_t start, std::wstring& link) {
    constexpr std::wstring_view kOpening = L"Processing";
    constexpr std::wstring_view kLink = L"symlink = ";
    constexpr std::wstring_view kTarget = L", target = ";
    if (!line.HasAt(start, kOpening))
        return false;
    const size_t at = line.Find(kLink, start);
    if (at == standin::CompactText::npos)
        return false;
    const size_t end = line.Find(kTarget, at + kLink.size());
    if (end == standin::CompactText::npos)
        return false;
    // Written only when both markers were found, so after any other line the caller's link stays
    // as it was. "Processing...: symlink = C:\a, target = D:\b" gives C:\a.
    link = line.Wide(at + kLink.size(), end - at - kLink.size());
    return true;
}

}  // namespace

RunReport::RunReport(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

void RunReport::ActionStart(const std::wstring& name) {
    out_ << "Action start: " << standin::ToUtf8(name) << '\n';
}

void RunReport::ActionEnd(const std::wstring& name) {
    out_ << "Action ended: " << standin::ToUtf8(name) << '\n';
    out_.flush();
}

void RunReport::LogLine(const standin::CompactText& line) {
    // In pieces: a line can hold a whole link list.
    constexpr size_t kPiece = 64 * 1024;
    // A line of 150000 characters goes out as 65536, 65536 and 18928; an empty one prints only the
    // line break.
    for (size_t offset = 0; offset < line.size(); offset += kPiece)
        out_ << standin::ToUtf8(line.Wide(offset, kPiece));
    out_ << '\n';
    const size_t text = TextStart(line);
    // Left without a value, since it is read only after OutcomeOf has answered true and set it.
    actions::Outcome outcome;
    if (LinkOfEntryLine(line, text, current_))
        return;
    // A line raises at most one counter. The table is asked first, so a failure with an outcome
    // line of its own is not counted again as a general one. The literal texts are compared with
    // the log as written, so their spelling and leading spaces have to stay the same as there.
    if (OutcomeOf(line, text, outcome))
        Count(outcome);
    else if (line.HasAt(text, linkops::UndoLinkMadeLine))
        ++undoneMade_;
    else if (line.HasAt(text, linkops::UndoLinkRemovedLine))
        ++undoneRemoved_;
    else if (line.HasAt(text, actions::FailureLineStart))
        ++failed_;
    else if (TextIs(line, text, L"    no enought information. skip.") ||
             TextEndsWith(line, text, L"-> link will NOT be created"))
        ++skipped_;
}

void RunReport::Count(actions::Outcome outcome) {
    switch (outcome) {
    case actions::Outcome::Created:
        ++made_;
        break;
    case actions::Outcome::Removed:
        ++removed_;
        // A link that one pass kept and a later pass removed counts as removed only.
        kept_.erase(current_);
        break;
    case actions::Outcome::KeptTargetExists:
        Keep("target directory exists");
        break;
    case actions::Outcome::KeptChanged:
        Keep("changed since it was made");
        break;
    case actions::Outcome::ReTargeted:
        ++reTargeted_;
        break;
    case actions::Outcome::CreationFailed:
    case actions::Outcome::RemovalFailed:
    case actions::Outcome::ReTargetFailed:
        ++failed_;
        break;
    // These change no count and no kept link. As there is no default label, a compiler can warn
    // when a new outcome is not placed here.
    case actions::Outcome::KeptOtherProduct:  // the other product's to remove
    case actions::Outcome::NotReTargetable:
    case actions::Outcome::OldTargetExists:
    case actions::Outcome::NoNewTarget:
        break;
    }
}

void RunReport::Keep(const char* reason) {
    // A link kept twice counts once, with the latest reason. Only the pointer is stored, so the
    // reason has to be a literal or live as long as the report.
    kept_[current_] = reason;
}

void RunReport::FileLine(const std::wstring& line) {
    out_ << standin::ToUtf8(line) << '\n';
}

void RunReport::Note(const std::wstring& line) {
    err_ << "tessaline-sim: note: " << standin::ToUtf8(line) << '\n';
}

void RunReport::ConditionDidNotParse(const std::wstring& note) {
    ++conditionErrors_;
    Note(note);
}

void RunReport::FileActionFailed(const std::wstring& note) {
    ++fileFailures_;
    Note(note);
}

std::string RunReport::Summary() const {
    std::string summary = "links made " + std::to_string(made_) + ", removed " +
                          std::to_string(removed_) + ", re-targeted " +
                          std::to_string(reTargeted_) + ", failed " + std::to_string(failed_) +
                          "; rows skipped " + std::to_string(skipped_);
    if (!kept_.empty()) {
        // Keyed by string, so equal reasons are added up by their text and listed alphabetically.
        // Two changed links and one with its target present give "links kept 3 (changed since it
        // was made 2, target directory exists 1)".
        std::map<std::string, unsigned> reasons;
        for (const auto& link : kept_)
            ++reasons[link.second];
        summary += "; links kept " + std::to_string(kept_.size()) + " (";
        for (auto reason = reasons.begin(); reason != reasons.end(); ++reason)
            summary += (reason == reasons.begin() ? "" : ", ") + reason->first + " " +
                       std::to_string(reason->second);
        summary += ")";
    }
    // The first counts are not lowered by a rollback: three links made and then undone show as
    // "links made 3" and again as 3 taken away.
    if (undoneMade_ > 0 || undoneRemoved_ > 0)
        summary += "; rolled back: " + std::to_string(undoneMade_) + " made links taken away, " +
                   std::to_string(undoneRemoved_) + " removed links made again";
    return summary;
}

bool RunReport::AnythingFailed() const {
    // Skipped rows and kept links are not failures.
    return failed_ > 0 || conditionErrors_ > 0 || fileFailures_ > 0;
}

}  // namespace tessalinesim
