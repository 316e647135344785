// The whole of the authoring command behind main(): reads the command line
// and runs add, check or list. Returns the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tessaline {

constexpr int kExitBadUsage = 2;

// `arguments` without the program name; `commandDirectory` is the folder the
// command runs from, where `add` looks for the default DLL.
int RunTessaline(const std::vector<std::string>& arguments, const std::string& commandDirectory,
                 std::ostream& out, std::ostream& err);

}  // namespace tessaline
