// The scenarios the sweep runs each action on: a few entries or rows that
// walk the action's main path (links made, replaced, removed, re-targeted,
// refused), each entry under a directory of its own so that what it may
// change is plain to see.
#pragma once

#include <string>
#include <vector>

#include "tests/sweep/ActionRun.h"
#include "tests/sweep/LogExplains.h"

namespace sweep {

struct DeferredScenario {
    const char* name;
    Action action;
    std::wstring prefix;
    void (*prepare)();               // builds the tree on C:
    std::vector<ListEntry> entries;  // the link list handed in
};

const DeferredScenario& CreateLinksScenario();
const DeferredScenario& RemoveLinksScenario();
const DeferredScenario& ReTargetLinksScenario();

// The link list text of `entries`, as ScanTable writes it.
std::wstring LinkListText(const std::vector<ListEntry>& entries);

// A deferred session over the scenario's list, its tree built.
Scenario DeferredRun(const DeferredScenario& scenario);

// A package with a Tessaline table of six rows (accepted, dropped, in error,
// incomplete) and an immediate session over it with the properties they use.
Scenario ScanTableRun();

// Tree building on C: through the stand-in, as an earlier installation left it.
void MakeDirectories(const std::wstring& path);
void MakeFile(const std::wstring& path);
void MakeLink(const std::wstring& link, const std::wstring& target, bool directory);
void RemoveDirectory(const std::wstring& path);
// A directory link owned by an ordinary user.
void MakeUserOwnedLink(const std::wstring& link, const std::wstring& target);

}  // namespace sweep
