// Properties whose value is not the same on every pass of a product
// (installation, repair, removal, the removal inside a major upgrade), or for
// every user. ScanTable builds the same link list on each pass from the
// table: a path or condition that reads one of them may make removal look
// for the link elsewhere, or not at all.
#pragma once

#include <string>

namespace tessaline {

// Why `name` may differ between passes; empty when it does not (as far as
// the installer's own properties go). `perMachine`: the package installs for
// all users (ALLUSERS set), so a per-user folder differs with the user who
// removes it.
std::wstring WhyPassDependent(const std::wstring& name, bool perMachine);

}  // namespace tessaline
