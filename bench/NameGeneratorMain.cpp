// Writes `count` directory names, one a line, for the version-order timing:
// a product name, a version of 1 to 5 parts and sometimes a tail such as
// "-beta" or " (x86)". The same count and seed always give the same names.
//
//   bench_names COUNT [SEED]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

const char* const products[] = {"App", "Tool",    "Microsoft Visual C++", "Java", "Python", "node",
                                "SDK", "Runtime", "Game Engine",          "jdk"};
const char* const joins[] = {" ", "-", "_", ""};
const char* const tails[] = {"-beta", "-rc1", " (x86)", " (x64)", "-alpha2", ".final", "b", " RC"};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: bench_names COUNT [SEED]\n", stderr);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u);
    auto pick = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };

    std::string out;
    for (long i = 0; i < count; ++i) {
        std::string name = products[pick(sizeof products / sizeof *products)];
        name += joins[pick(sizeof joins / sizeof *joins)];
        const unsigned parts = 1 + pick(5);
        for (unsigned part = 0; part < parts; ++part) {
            if (part > 0)
                name += '.';
            // Mostly small numbers, sometimes long ones and leading zeros.
            const unsigned kind = pick(10);
            if (kind < 7)
                name += std::to_string(pick(20));
            else if (kind < 9)
                name += std::to_string(pick(100000));
            else
                name += "0" + std::to_string(pick(10));
        }
        if (pick(3) == 0)
            name += tails[pick(sizeof tails / sizeof *tails)];
        out += name;
        out += '\n';
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
