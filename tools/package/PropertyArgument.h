// A property given on a tool's command line: "--property NAME=VALUE".
#pragma once

#include <string>
#include <utility>

namespace package {

// Splits "NAME=VALUE" at the first "="; VALUE may be empty. False and `error`
// set (one line) when there is no "=" or no name.
bool ParseProperty(const std::string& text, std::pair<std::wstring, std::wstring>& property,
                   std::string& error);

}  // namespace package
