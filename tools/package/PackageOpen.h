// Opening a package file for reading, with the reason when it cannot be read.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace package {

// The package at `path`, open read-only (the caller closes the handle). 0
// when it cannot be read: `why` is "no such file" for a path that names no
// regular file, else libmsi's reason (may be empty).
MSIHANDLE OpenPackage(const std::string& path, std::string& why);

}  // namespace package
