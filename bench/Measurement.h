// One figure of a benchmark run and the table they are printed in.
#pragma once

#include <string>
#include <vector>

#include "bench/Stopwatch.h"

namespace bench {

// The best (least) times of the repetitions of one size: the library's and,
// where there is one, the plain loop's; the log's share where it was measured.
struct Measurement {
    std::string item;
    size_t size = 0;
    Duration library;
    Duration plain;  // zero: no plain loop for this item
    Duration log;    // zero: not measured
    size_t logLines = 0;
};

// Repetition counts and sizes a benchmark is run with.
struct RunPlan {
    std::vector<size_t> sizes;
    int repetitions = 3;
    int warmUps = 1;  // repetitions run first whose times are not kept
};

std::vector<Measurement> RunCreateLinks(const RunPlan& plan);
std::vector<Measurement> RunRemoveLinks(const RunPlan& plan);
std::vector<Measurement> RunScanTable(const RunPlan& plan);
std::vector<Measurement> RunTargetSearch(const RunPlan& plan);
// The simulator's install of a package of N links against the plain loop.
std::vector<Measurement> RunSimulatorInstall(const RunPlan& plan);
// The authoring command over a table of N rows.
std::vector<Measurement> RunTessalineCheck(const RunPlan& plan);
std::vector<Measurement> RunTessalineList(const RunPlan& plan);
// The log alone: N short lines into one session; one line of N characters.
std::vector<Measurement> RunLogLines(const RunPlan& plan);
std::vector<Measurement> RunLogLongLine(const RunPlan& plan);

}  // namespace bench
