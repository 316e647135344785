#include "RunReport.h"

#include <string_view>

#include "platform/posix/WideText.h"

namespace tessalinesim {
namespace {

// The text of a library log line after its prefix "Tessaline:<action>: ";
// a view, as a line can hold a whole link list.
std::wstring_view WithoutPrefix(std::wstring_view line) {
    constexpr std::wstring_view kLibrary = L"Tessaline:";
    if (line.compare(0, kLibrary.size(), kLibrary) != 0)
        return line;
    const std::wstring_view::size_type end = line.find(L": ", kLibrary.size());
    return end == std::wstring_view::npos ? line : line.substr(end + 2);
}

bool StartsWith(std::wstring_view text, std::wstring_view start) {
    return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(std::wstring_view text, std::wstring_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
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

void RunReport::LogLine(const std::wstring& line) {
    // In pieces: a line can hold a whole link list.
    constexpr size_t kPiece = 64 * 1024;
    for (size_t offset = 0; offset < line.size(); offset += kPiece)
        out_ << standin::ToUtf8(line.substr(offset, kPiece));
    out_ << '\n';
    const std::wstring_view text = WithoutPrefix(line);
    if (text == L"Success: link is created")
        ++made_;
    else if (text == L"Success: link is removed")
        ++removed_;
    else if (text == L"Success: link is created. Re-Targeted")
        ++reTargeted_;
    else if (StartsWith(text, L"Failed: "))
        ++failed_;
    else if (text == L"    no enought information. skip." ||
             EndsWith(text, L"-> link will NOT be created"))
        ++skipped_;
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
    return "links made " + std::to_string(made_) + ", removed " + std::to_string(removed_) +
           ", re-targeted " + std::to_string(reTargeted_) + ", failed " + std::to_string(failed_) +
           "; rows skipped " + std::to_string(skipped_);
}

bool RunReport::AnythingFailed() const {
    return failed_ > 0 || conditionErrors_ > 0 || fileFailures_ > 0;
}

}  // namespace tessalinesim
