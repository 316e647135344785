// Opening a package file for reading, with the reason when it cannot be read.
#pragma once

#include <functional>
#include <string>

#include "platform/Platform.h"

namespace package {

// The package at `path`, open read-only (the caller closes the handle). 0
// when it cannot be read: `why` is "no such file" for a path that names no
// regular file, else libmsi's reason (may be empty).
MSIHANDLE OpenPackage(const std::string& path, std::string& why);

// OpenPackage, once `read` has run over the same package in a child process
// (SurvivesInChild): a file so damaged that libmsi crashes on it gives 0 and
// `why` ("damaged: reading it stopped on signal 11 ..."), and the tool lives
// on. `read` should read what the caller means to read, so that the caller's
// own reading meets nothing the child has not met.
MSIHANDLE OpenReadPackage(const std::string& path, const std::function<void(MSIHANDLE)>& read,
                          std::string& why);

}  // namespace package
