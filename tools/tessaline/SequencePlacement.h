// Where the recipe's actions go in a package's InstallExecuteSequence: each
// right after or right before its anchor, on a number no row holds.
#pragma once

#include <string>
#include <vector>

namespace tessaline {

struct SequenceEntry {
    std::wstring action;
    std::wstring condition;
    long sequence;
};

// `existing`: the package's rows, the recipe's own left out. Answers the
// recipe's rows to add, in the recipe's order. False and `error` set (one line) when an
// anchor is missing or the number next to it is taken.
bool PlaceRecipe(const std::vector<SequenceEntry>& existing, std::vector<SequenceEntry>& placed,
                 std::string& error);

}  // namespace tessaline
