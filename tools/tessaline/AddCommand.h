// tessaline add: the library's pieces written into a package.
#pragma once

#include <ostream>
#include <string>

#include "CommandLine.h"

namespace tessaline {

// `commandDirectory`: where the command lives, to find the default DLL.
// Answers the exit status: 0 written, 1 refused, 2 a package that cannot
// be read (damaged, or no package); the package is untouched but on 0.
int RunAdd(const Options& options, const std::string& commandDirectory, std::ostream& out,
           std::ostream& err);

}  // namespace tessaline
