// CHiddenTexts: the values a session's log must never show, such as those of
// the properties MsiHiddenProperties lists. A line shows each of them as the
// installer shows a hidden property's value.
#pragma once

#include <string>
#include <vector>

namespace msistd {

class CHiddenTexts {
public:
    CHiddenTexts() = default;
    virtual ~CHiddenTexts() = default;

    // Hides `text` from now on; an empty text hides nothing.
    void Add(const std::wstring& text);
    bool Empty() const { return texts.empty(); }

    // `line` with every hidden text in it replaced by "**********". A text
    // is found however a line carries it: as it is, with its characters
    // written as XML escapes ("&amp;", "&#9;": the link list's text), or
    // with its runs of separators written as other runs ("\\" as "\", "/"
    // as "\": a path tidied or made full).
    std::wstring Masked(const std::wstring& line) const;

    // Whether `text` holds `hidden` in one of those forms.
    static bool Holds(const std::wstring& text, const std::wstring& hidden);

    // What a hidden text shows as.
    static const wchar_t* const Mask;

private:
    std::vector<std::wstring> texts;  // the longest first, so it wins over its own parts
};

}  // namespace msistd
