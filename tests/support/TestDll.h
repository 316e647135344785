// A small Windows DLL made of headers alone, for the tests of the authoring
// command: the machine, an export table and a version resource, enough for
// what `add` and `check` read of a DLL. Nothing in it runs.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace testsupport {

struct TestDll {
    bool x64 = false;
    // The library's four actions, unless a test says otherwise.
    std::vector<std::string> exports = {"ScanTable", "CreateLinks", "RemoveLinks", "ReTargetLinks"};
    bool withVersion = true;
    std::array<unsigned, 4> version = {};  // FILEVERSION; zero: this build's own
};

// The bytes of the DLL `dll` describes.
std::string TestDllBytes(const TestDll& dll);

}  // namespace testsupport
