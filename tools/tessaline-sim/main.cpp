// tessaline-sim: runs a package's Tessaline custom actions against local
// directories mapped as drives. See --help.
#include <malloc.h>

#include <exception>
#include <iostream>

#include "Simulator.h"

int main(int argc, char** argv) {
    // A large install's link list is a text of megabytes, made, copied and
    // freed a few times over. Such blocks are mapped and given back to the
    // system when freed (the allocator would otherwise raise this bound to
    // the largest block freed and keep later ones), so the process holds no
    // more than the copies alive at one time.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        return tessalinesim::RunSimulator(arguments, std::cout, std::cerr);
    } catch (const std::exception& failure) {
        std::cerr << "tessaline-sim: " << failure.what() << '\n';
        return tessalinesim::kExitFailed;
    }
}
