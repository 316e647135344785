// tessaline check: a package held against the authors' guide.
#pragma once

#include <ostream>

#include "CommandLine.h"
#include "Finding.h"
#include "platform/Platform.h"

namespace tessaline {

// Every finding on the package open as `database`, in a stable order: the
// custom actions, their sequence, the table's definition, then each row.
Findings CheckPackage(MSIHANDLE database);

// Answers the exit status: 0 no error, 1 errors, 2 a package that cannot be
// read.
int RunCheck(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tessaline
