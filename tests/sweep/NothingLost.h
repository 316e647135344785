// Whether a run of a journaled installation lost anything: trees compared
// with the actions' own folder (C:\Windows, where they keep journals and
// records; the scenarios hold nothing else there) left aside.
#pragma once

#include <string>
#include <vector>

#include "tests/sweep/ActionRun.h"

namespace sweep {

// Each path where `after` differs from `expected`.
std::vector<std::string> TreeDiffers(const Tree& expected, const Tree& after);

// What of `earlier` is lost in `after`: a file or directory gone, or a link
// that is neither at its path nor, with the same target, under a name kept
// beside it ("<path>.tessaline-previous...").
std::vector<std::string> LostFrom(const Tree& earlier, const Tree& after);

// What changed between `before` and `after` besides earlier links kept aside
// going away.
std::vector<std::string> ChangedBesidesKeptLinks(const Tree& before, const Tree& after);

}  // namespace sweep
