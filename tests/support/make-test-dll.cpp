// Writes a test DLL (TestDll.h) for the shell tests:
//   make-test-dll OUT x86|x64 [VERSION]
// VERSION is "major.minor.patch.build" (default: this build's own).
#include <cstdio>
#include <fstream>
#include <string>

#include "TestDll.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (std::string(argv[2]) != "x86" && std::string(argv[2]) != "x64")) {
        std::fprintf(stderr, "usage: make-test-dll OUT x86|x64 [VERSION]\n");
        return 2;
    }
    testsupport::TestDll dll;
    dll.x64 = std::string(argv[2]) == "x64";
    if (argc == 4 && std::sscanf(argv[3], "%u.%u.%u.%u", &dll.version[0], &dll.version[1],
                                 &dll.version[2], &dll.version[3]) != 4) {
        std::fprintf(stderr, "make-test-dll: bad version '%s'\n", argv[3]);
        return 2;
    }
    std::ofstream(argv[1], std::ios::binary) << testsupport::TestDllBytes(dll);
    return 0;
}
