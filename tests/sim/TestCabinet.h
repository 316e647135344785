// Cabinets and package streams made by the tests: a .cab holding given files,
// and a cabinet embedded into a package as a stream.
#pragma once

#include <map>
#include <string>

namespace simtest {

// Writes a cabinet at `path` holding each file of `files` (name in the
// cabinet -> content), compressed. False with `error` on failure.
bool WriteCabinet(const std::string& path, const std::map<std::string, std::string>& files,
                  std::string& error);

// Stores the file `file` in the package at `package` as the stream `name`.
bool AddStream(const std::string& package, const std::string& name, const std::string& file,
               std::string& error);

}  // namespace simtest
