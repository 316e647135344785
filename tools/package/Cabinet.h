// Files out of a cabinet (.cab), the archive a package keeps its files in,
// read with libgcab.
#pragma once

#include <map>
#include <set>
#include <string>

namespace package {

// Extracts into the directory `directory` each file of the cabinet at
// `cabinetPath` whose name in the cabinet is a key of `wanted`, as the plain
// file name the key maps to: the cabinet's own names never reach the file
// system. `extracted` gets the cabinet names written. False with `error` (one
// line, the system's or libgcab's reason) when the cabinet cannot be read or a
// file cannot be written.
bool ExtractCabinet(const std::string& cabinetPath, const std::string& directory,
                    const std::map<std::string, std::string>& wanted,
                    std::set<std::string>& extracted, std::string& error);

}  // namespace package
