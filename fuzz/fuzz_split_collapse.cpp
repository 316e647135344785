// SplitString and CollapseBackslashes on any text. The first line of the
// input is the delimiter, the rest the text to split; the whole input is
// collapsed. Each result is checked against what it must be.
#include <cstdlib>

#include "fuzz/FuzzText.h"
#include "linkops/SplitString.h"
#include "module/CollapseBackslashes.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void CheckSplit(const std::wstring& text, const std::wstring& delimiter) {
    const std::vector<std::wstring> pieces = linkops::SplitString(text, delimiter);
    if (delimiter.empty()) {
        Require(pieces.size() == (text.empty() ? 0u : 1u));
        if (!text.empty())
            Require(pieces[0] == text);
        return;
    }
    // The text is the pieces in order, each preceded by any number of
    // delimiters and ended by the leftmost delimiter after its start (or by
    // the end), then nothing but delimiters.
    size_t position = 0;
    auto skipDelimiters = [&] {
        while (text.compare(position, delimiter.size(), delimiter) == 0)
            position += delimiter.size();
    };
    for (const auto& piece : pieces) {
        Require(!piece.empty());
        skipDelimiters();
        Require(text.compare(position, piece.size(), piece) == 0);
        const size_t next = text.find(delimiter, position);
        position += piece.size();
        Require(next == (position == text.size() ? std::wstring::npos : position));
    }
    skipDelimiters();
    Require(position == text.size());
}

// Runs of backslashes become one; a run that opens the text (a UNC or
// device path) becomes two.
void CheckCollapse(const std::wstring& text) {
    std::wstring expected;
    size_t i = 0;
    if (text.compare(0, 2, L"\\\\") == 0) {
        expected = L"\\\\";
        while (i < text.size() && text[i] == L'\\')
            ++i;
    }
    for (; i < text.size(); ++i) {
        if (text[i] == L'\\' && !expected.empty() && expected.back() == L'\\')
            continue;
        expected.push_back(text[i]);
    }
    const std::wstring collapsed = actions::CollapseBackslashes(text);
    Require(collapsed == expected);
    Require(collapsed.find(L"\\\\", 1) == std::wstring::npos);
    Require(actions::CollapseBackslashes(collapsed) == collapsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring input = fuzztext::Decode(data, size);
    const size_t newline = input.find(L'\n');
    if (newline != std::wstring::npos)
        CheckSplit(input.substr(newline + 1), input.substr(0, newline));
    else
        CheckSplit(input, L"|");
    CheckCollapse(input);
    return 0;
}
