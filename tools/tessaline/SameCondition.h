// Whether two conditions are written alike, as the installer reads them.
#pragma once

#include <string>

namespace tessaline {

// True when both give the same tokens: blanks and the case of operators
// (AND, and) do not count; names, values and the case of names do.
bool SameCondition(const std::wstring& a, const std::wstring& b);

}  // namespace tessaline
