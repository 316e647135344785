// MsiHiddenProperties: the properties whose values the installer keeps out
// of its log, and which our actions keep out of theirs.
#pragma once

#include <string>
#include <vector>

#include "sources/stdInstallLib/Session.h"

namespace actions {

// The names `list` (the property's value) holds: separated by semicolons,
// blanks around a name dropped, empty names left out.
std::vector<std::wstring> HiddenPropertyNames(const std::wstring& list);

// Whether `names` holds all seven properties that carry the link list: the
// installer then keeps the list, and the hidden values in it, out of its own
// lines too.
bool HidesLinkList(const std::vector<std::wstring>& names);

// The values of the properties `session`'s MsiHiddenProperties lists, those
// that are set.
std::vector<std::wstring> HiddenPropertyValues(const msistd::CSession& session);

}  // namespace actions
