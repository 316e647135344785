// LINKS.csv on any bytes: ParseLinks either refuses with one line or reads
// links that, written back as CSV with every field quoted, read the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/WideText.h"
#include "tools/tessaline/LinksFile.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Doubles each quote inside the field, so a"b is written as "a""b". Working on UTF-8 bytes is
// sound because the quote's byte never occurs inside a multi-byte character.
std::string Quoted(const std::wstring& value) {
    std::string quoted = "\"";
    for (const char c : standin::ToUtf8(value)) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// The fields must follow the column order of kLinksHeader, since ParseLinks reads this text back.
// Quoting each of them lets commas and line breaks in a value survive.
std::string Written(const std::vector<tessaline::LinkDeclaration>& links) {
    std::string text = std::string(tessaline::kLinksHeader) + "\r\n";
    for (const auto& link : links)
        text += Quoted(link.id) + "," + Quoted(link.symlink) + "," + Quoted(link.target) + "," +
                Quoted(link.condition) + "," + Quoted(link.reTarget) + "," + Quoted(link.exclude) +
                "\r\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with an explicit size, so NUL bytes in the input reach the parser too.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tessaline::LinkDeclaration> links;
    std::string error;
    if (!tessaline::ParseLinks(text, links, error)) {
        Require(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    std::vector<tessaline::LinkDeclaration> again;
    // A refusal here is a failure: whatever the first reading accepted must be accepted again once
    // quoted.
    Require(tessaline::ParseLinks(Written(links), again, error));
    // Checked before the loop, which indexes `again` by the count of `links`.
    Require(again.size() == links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        Require(again[i].id == links[i].id && again[i].symlink == links[i].symlink &&
                again[i].target == links[i].target && again[i].condition == links[i].condition &&
                again[i].reTarget == links[i].reTarget && again[i].exclude == links[i].exclude);
    }
    return 0;
}
