// The scenarios the sweep runs each action on: a few entries or rows that
// walk the action's main path (links made, replaced, removed, re-targeted,
// refused), each entry under a directory of its own so that what it may
// change is plain to see.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/InstallerStandIn.h"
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

using testsupport::LinkListText;

// A deferred session over the scenario's list, its tree built.
Scenario DeferredRun(const DeferredScenario& scenario);

// Steps of a journaled installation run (RunSettings.h: a run key, rollback
// enabled, the commit action scheduled, a record), run without a fault
// before or after the swept action; `list` is the run's list.
using RunSteps = std::function<void(const std::wstring& list)>;

// Runs `action` in `part` of the script over the journaled list of `entries`.
void RunInPart(Action action, standin::ScriptPart part, const std::wstring& list);

// The scenario's tree, then `earlier`, the swept action in `part` over the
// scenario's list with its run's settings, then `later`. The steps get the
// list of `stepEntries` (the scenario's own when empty).
Scenario JournaledRun(const DeferredScenario& scenario, standin::ScriptPart part, RunSteps earlier,
                      RunSteps later, std::vector<ListEntry> stepEntries = {});

// The creation scenario's tree, installed (CreateLinks, then the commit) with
// the targets of its directory links gone; the removal's list lacks two of
// the installed links, which the record remembers.
const DeferredScenario& RemovalAfterInstallationScenario();
const std::vector<ListEntry>& InstalledEntries();
void TakeTargetsAway();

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
