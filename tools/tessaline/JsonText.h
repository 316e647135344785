// Text as a JSON string literal, in UTF-8.
#pragma once

#include <string>

namespace tessaline {

// `text` quoted, with '"', '\' and the control characters escaped.
std::string JsonString(const std::wstring& text);

}  // namespace tessaline
