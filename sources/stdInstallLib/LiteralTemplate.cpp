#include "LiteralTemplate.h"

namespace msistd {

namespace {

bool IsTemplateSyntax(wchar_t c) {
    return c == L'[' || c == L']' || c == L'{' || c == L'}';
}

}  // namespace

bool IsPlainText(const std::wstring& text) {
    for (wchar_t c : text)
        if (IsTemplateSyntax(c) || c == L'\0')
            return false;
    return true;
}

std::wstring LiteralTemplate(const std::wstring& text) {
    std::wstring escaped;
    // Text between brackets and braces goes in whole; most lines have none.
    size_t from = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!IsTemplateSyntax(text[at]))
            continue;
        if (escaped.empty())
            escaped.reserve(text.size() + 16);
        escaped.append(text, from, at - from);
        escaped += L"[\\";
        escaped += text[at];
        escaped += L']';
        from = at + 1;
    }
    if (from == 0)
        return text;
    escaped.append(text, from, std::wstring::npos);
    return escaped;
}

}  // namespace msistd
