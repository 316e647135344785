// tessaline: adds the library to a package, checks a package, lists its
// links. See --help.
#include <climits>
#include <exception>
#include <iostream>
#include <unistd.h>

#include "Tessaline.h"

namespace {

// The folder of this executable, where `add` starts looking for the DLL.
std::string CommandDirectory(const char* argv0) {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string self = length > 0 ? std::string(path, static_cast<size_t>(length)) : argv0;
    const std::string::size_type slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        return tessaline::RunTessaline(arguments, CommandDirectory(argv[0]), std::cout, std::cerr);
    } catch (const std::exception& failure) {
        std::cerr << "tessaline: " << failure.what() << '\n';
        return 1;
    }
}
