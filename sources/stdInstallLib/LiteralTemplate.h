// Text that must pass the installer's formatting unchanged, such as a log
// line: the installer formats field 0 of every message it logs, so a path
// holding "[NAME]" would show a property's value (a hidden one too) instead.
#pragma once

#include <string>

namespace msistd {

// A formatting template that the installer's formatting turns back into
// `text` exactly: every "[", "]", "{" and "}" is written as its escape
// ("[\[]", "[\]]", "[\{]", "[\}]"); everything else stays.
std::wstring LiteralTemplate(const std::wstring& text);

// Whether `text` holds none of those four characters and no NUL: it is then
// its own literal template, a message field carries it whole, and a long
// line needs no copy made.
bool IsPlainText(const std::wstring& text);

}  // namespace msistd
