// The repetition scheme every benchmark shares: repetitions outermost, every
// size in each, and within a size the library's run and the reference run,
// the side that goes first changing from one run to the next. Each figure
// keeps the least time of its repetitions. The warm-up repetitions come first
// and count for nothing: the first runs of a process pay for growing its heap
// and for the file system's first look at the trees.
#pragma once

#include <string>
#include <vector>

#include "bench/Measurement.h"

namespace bench {

// `library(size, measurement)` and `reference(size, measurement)` run once
// per size and repetition and fold their times into the measurement.
template <typename Library, typename Reference>
std::vector<Measurement> RunInterleaved(const std::string& item, const RunPlan& plan,
                                        Library library, Reference reference) {
    std::vector<Measurement> results(plan.sizes.size());
    for (size_t s = 0; s < plan.sizes.size(); ++s) {
        results[s].item = item;
        results[s].size = plan.sizes[s];
    }
    for (int repetition = -plan.warmUps; repetition < plan.repetitions; ++repetition) {
        for (size_t s = 0; s < plan.sizes.size(); ++s) {
            Measurement discarded = results[s];
            Measurement& kept = repetition < 0 ? discarded : results[s];
            for (int side = 0; side < 2; ++side) {
                if ((side + repetition + static_cast<int>(s)) % 2 == 0)
                    library(s, kept);
                else
                    reference(s, kept);
            }
        }
    }
    return results;
}

}  // namespace bench
