// What a Windows DLL's headers say about it, read from its bytes: the
// machine it was built for, the names it exports and its file version.
#pragma once

#include <array>
#include <set>
#include <string>

namespace tessaline {

enum class DllMachine { NotADll, X86, X64, Other };

struct DllImage {
    DllMachine machine = DllMachine::NotADll;
    std::set<std::string> exports;
    bool hasVersion = false;
    std::array<unsigned, 4> version = {};  // FILEVERSION: major, minor, patch, build
};

// Reads the PE headers of `bytes`: the machine, the export table's names and
// the version resource's fixed file information. A file that is no PE DLL
// (no "MZ" and "PE" headers, or not marked as a DLL) reads as NotADll.
DllImage ReadDllImage(const std::string& bytes);

// The whole file at `path`; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// "1.0.0.0".
std::string VersionText(const std::array<unsigned, 4>& version);

// Whether `image` is this library's DLL: it exports the four actions.
bool ExportsTheActions(const DllImage& image);

}  // namespace tessaline
