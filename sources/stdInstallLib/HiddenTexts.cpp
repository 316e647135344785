#include "HiddenTexts.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/xml/XmlCharacters.h"

namespace msistd {

namespace {

using Span = std::pair<size_t, size_t>;  // [start, end) of a line

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The character of the XML reference that starts at `text[at]` ("&amp;",
// "&#9;", "&#x26;") and the position after it; false when none starts there.
bool ReadReference(const std::wstring& text, size_t at, unsigned long& value, size_t& end) {
    if (text[at] != L'&')
        return false;
    static const std::pair<const wchar_t*, wchar_t> named[] = {
        {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
    for (const auto& entity : named) {
        const size_t length = std::char_traits<wchar_t>::length(entity.first);
        if (text.compare(at, length, entity.first) == 0) {
            value = static_cast<unsigned long>(entity.second);
            end = at + length;
            return true;
        }
    }
    return xmldom::ReadCharacterReference(text, at, value, end);
}

// Where an occurrence of `hidden` that starts at `line[at]` ends; npos when
// none starts there. With `references`, an XML reference in the line stands
// for its character. A run of separators in `hidden` is met by any run of
// separators in the line, taken whole.
size_t OccurrenceEnd(const std::wstring& line, size_t at, const std::wstring& hidden,
                     bool references) {
    size_t i = at;
    size_t j = 0;
    while (j < hidden.size()) {
        if (IsSeparator(hidden[j])) {
            if (i >= line.size() || !IsSeparator(line[i]))
                return std::wstring::npos;
            while (j < hidden.size() && IsSeparator(hidden[j]))
                ++j;
            while (i < line.size() && IsSeparator(line[i]))
                ++i;
            continue;
        }
        if (i >= line.size())
            return std::wstring::npos;
        unsigned long referenced = 0;
        size_t end = 0;
        if (references && ReadReference(line, i, referenced, end)) {
            if (referenced != static_cast<unsigned long>(hidden[j]))
                return std::wstring::npos;
            i = end;
        } else {
            if (line[i] != hidden[j])
                return std::wstring::npos;
            ++i;
        }
        ++j;
    }
    return i;
}

// The position after the character at `line[at]`: a whole reference when
// references stand for their characters.
size_t NextCharacter(const std::wstring& line, size_t at, bool references) {
    unsigned long referenced = 0;
    size_t end = 0;
    if (references && ReadReference(line, at, referenced, end))
        return end;
    return at + 1;
}

// The occurrences of `texts` in `line`, leftmost first, the longest at each
// place, each read past before the next is looked for.
void FindOccurrences(const std::wstring& line, const std::vector<std::wstring>& texts,
                     bool references, std::vector<Span>& spans) {
    size_t at = 0;
    while (at < line.size()) {
        size_t longest = std::wstring::npos;
        for (const std::wstring& text : texts) {
            const size_t end = OccurrenceEnd(line, at, text, references);
            if (end != std::wstring::npos && (longest == std::wstring::npos || end > longest))
                longest = end;
        }
        if (longest != std::wstring::npos) {
            spans.emplace_back(at, longest);
            at = longest;
        } else {
            at = NextCharacter(line, at, references);
        }
    }
}

}  // namespace

const wchar_t* const CHiddenTexts::Mask = L"**********";

void CHiddenTexts::Add(const std::wstring& text) {
    if (text.empty() || std::find(texts.begin(), texts.end(), text) != texts.end())
        return;
    const auto place = std::find_if(texts.begin(), texts.end(), [&](const std::wstring& held) {
        return held.size() < text.size();
    });
    texts.insert(place, text);
}

std::wstring CHiddenTexts::Masked(const std::wstring& line) const {
    std::vector<Span> spans;
    FindOccurrences(line, texts, false, spans);
    if (line.find(L'&') != std::wstring::npos)
        FindOccurrences(line, texts, true, spans);
    if (spans.empty())
        return line;
    std::sort(spans.begin(), spans.end());

    std::wstring masked;
    masked.reserve(line.size());
    size_t shown = 0;  // what is written of the line so far
    for (size_t i = 0; i < spans.size();) {
        const size_t start = spans[i].first;
        size_t end = spans[i].second;
        // Occurrences that overlap (one found as written, one through its
        // escapes) are one.
        for (++i; i < spans.size() && spans[i].first < end; ++i)
            end = std::max(end, spans[i].second);
        masked.append(line, shown, start - shown).append(Mask);
        shown = end;
    }
    masked.append(line, shown, std::wstring::npos);
    return masked;
}

bool CHiddenTexts::Holds(const std::wstring& text, const std::wstring& hidden) {
    if (hidden.empty())
        return false;
    for (const bool references : {false, true}) {
        for (size_t at = 0; at < text.size(); at = NextCharacter(text, at, references)) {
            if (OccurrenceEnd(text, at, hidden, references) != std::wstring::npos)
                return true;
        }
    }
    return false;
}

}  // namespace msistd
