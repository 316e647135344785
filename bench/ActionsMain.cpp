// Runs one benchmark of the actions and prints its figures, one line a size,
// as tab-separated columns:
//   item size library_cpu plain_cpu ratio_cpu library_wall plain_wall
//   ratio_wall us_per_entry_cpu log_cpu log_share log_lines
// then one line "scaling item smallest largest cpu wall": the time per entry
// at the largest size over that at the smallest, by each clock.
// Times are in seconds, the least of the repetitions; the library's and the
// plain loop's runs alternate within each repetition. A plain time of 0 means
// no plain loop. log_cpu is the time the run's log lines take when written
// again on their own; log_share is that over library_cpu.
//
//   bench_actions create|remove|scan|search|sim|check|list|log-lines|log-long-line
//                 [--sizes 1000,10000] [--reps 3] [--warm-ups 1]
//                 [--heap kept|fresh]
//
// --heap kept (the default) keeps the memory a run frees for the next run:
// every run, of every size, then works in memory the process already has.
// With --heap fresh the allocator gives large freed blocks back to the system
// as usual, and a run that needs more than small runs did pays the system for
// fresh pages (page faults), a cost per byte that small sizes, served from
// memory kept since the warm-up, do not show.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "bench/Measurement.h"

namespace {

std::vector<size_t> ParseSizes(const char* text) {
    std::vector<size_t> sizes;
    for (char* end = nullptr; *text; text = *end ? end + 1 : end) {
        sizes.push_back(std::strtoul(text, &end, 10));
        if (end == text)
            break;
    }
    return sizes;
}

double Ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

// `suffix` follows the item's name in every line ("/fresh-heap", say).
void Print(const std::vector<bench::Measurement>& results, const std::string& suffix) {
    for (const bench::Measurement& m : results) {
        std::printf("%s%s\t%zu\t%.4f\t%.4f\t%.2f\t%.4f\t%.4f\t%.2f\t%.2f\t%.4f\t%.2f\t%zu\n",
                    m.item.c_str(), suffix.c_str(), m.size, m.library.cpu, m.plain.cpu,
                    Ratio(m.library.cpu, m.plain.cpu), m.library.wall, m.plain.wall,
                    Ratio(m.library.wall, m.plain.wall), 1e6 * m.library.cpu / m.size, m.log.cpu,
                    Ratio(m.log.cpu, m.library.cpu), m.logLines);
    }
    if (results.size() >= 2) {
        const bench::Measurement& small = results.front();
        const bench::Measurement& large = results.back();
        std::printf("scaling\t%s%s\t%zu\t%zu\t%.2f\t%.2f\n", small.item.c_str(), suffix.c_str(),
                    small.size, large.size,
                    Ratio(large.library.cpu / large.size, small.library.cpu / small.size),
                    Ratio(large.library.wall / large.size, small.library.wall / small.size));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(
            "usage: bench_actions create|remove|scan|search|sim|check|list|log-lines|log-long-line [--sizes A,B,...] [--reps N] [--warm-ups N] [--heap kept|fresh]\n",
            stderr);
        return 2;
    }
    const std::string item = argv[1];
    bench::RunPlan plan;
    std::string heap = "kept";
    if (item == "search")
        plan.sizes = {10000, 100000};
    else if (item == "log-lines")
        plan.sizes = {1000, 100000, 1000000};
    else if (item == "log-long-line")
        plan.sizes = {100000, 1000000, 5000000};
    else if (item == "check" || item == "list")
        plan.sizes = {10000, 30000, 100000};
    else if (item == "sim")
        plan.sizes = {2000, 20000};
    else
        plan.sizes = {1000, 10000, 50000};
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0)
            plan.sizes = ParseSizes(argv[i + 1]);
        else if (std::strcmp(argv[i], "--reps") == 0)
            plan.repetitions = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--warm-ups") == 0)
            plan.warmUps = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--heap") == 0)
            heap = argv[i + 1];
    }
    if (heap == "kept") {
        // No block is handed out by mmap (up to the largest threshold glibc
        // takes) and the heap's top is never trimmed.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 0x7fffffff);
    } else if (heap != "fresh") {
        std::fprintf(stderr, "--heap is kept or fresh\n");
        return 2;
    }
    const std::string suffix = heap == "fresh" ? "/fresh-heap" : "";
    try {
        if (item == "create")
            Print(bench::RunCreateLinks(plan), suffix);
        else if (item == "remove")
            Print(bench::RunRemoveLinks(plan), suffix);
        else if (item == "scan")
            Print(bench::RunScanTable(plan), suffix);
        else if (item == "search")
            Print(bench::RunTargetSearch(plan), suffix);
        else if (item == "sim")
            Print(bench::RunSimulatorInstall(plan), suffix);
        else if (item == "check")
            Print(bench::RunTessalineCheck(plan), suffix);
        else if (item == "list")
            Print(bench::RunTessalineList(plan), suffix);
        else if (item == "log-lines")
            Print(bench::RunLogLines(plan), suffix);
        else if (item == "log-long-line")
            Print(bench::RunLogLongLine(plan), suffix);
        else {
            std::fprintf(stderr, "unknown benchmark: %s\n", item.c_str());
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_actions %s: %s\n", item.c_str(), error.what());
        return 1;
    }
    return 0;
}
