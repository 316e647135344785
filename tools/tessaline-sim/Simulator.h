// The whole of tessaline-sim behind main(): reads the command line, maps the
// drives, opens the package and runs it. Returns the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tessalinesim {

constexpr int kExitCompleted = 0;
constexpr int kExitFailed = 1;  // the stand-in could not make a session
constexpr int kExitBadUsage = 2;
constexpr int kExitStrictFailed = 3;  // --strict, and something failed

// `arguments` without the program name.
int RunSimulator(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tessalinesim
