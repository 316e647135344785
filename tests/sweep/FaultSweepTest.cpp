// Each action against every platform call it makes: the scenario is run once
// clean to count its calls, then once per call with that call failing (the
// way it fails on Windows: a code, a 0 handle, false, no DOM), and once per
// call with that call throwing std::bad_alloc. Every run must return 0,
// close every handle it opened, lose no memory (under AddressSanitizer), and
// leave the tree (or the properties, for ScanTable) as its log explains.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "module/Actions.h"
#include "platform/posix/FaultInjection.h"
#include "tests/sweep/ActionRun.h"
#include "tests/sweep/LogExplains.h"
#include "tests/sweep/NothingLost.h"
#include "tests/sweep/Scenarios.h"
#include "tests/support/SessionReading.h"

namespace sweep {
namespace {

using testsupport::CountStarting;

const std::wstring OutOfMemory = L"Failed: out of memory";

struct Sweep {
    const char* name;
    Action action;
    std::wstring prefix;
    Scenario scenario;
    // What the log must explain besides the common checks.
    std::function<std::vector<std::string>(const RunOutcome&, const RunOutcome&, bool lostLine)>
        explains;
};

struct Tally {
    unsigned injected = 0;
    unsigned survived = 0;
    std::vector<std::string> failures;
};

std::string Joined(const std::vector<std::string>& items, size_t most = 25) {
    std::ostringstream text;
    for (size_t i = 0; i < items.size() && i < most; ++i)
        text << "\n  " << items[i];
    if (items.size() > most)
        text << "\n  ... and " << items.size() - most << " more";
    return text.str();
}

std::string LogText(const Lines& log) {
    std::string text;
    for (const auto& line : log)
        text += "\n    | " + Narrow(line);
    return text;
}

// A line the action may write: its own (every prefix starts "Tessaline:"), a
// call-check report, or "1: ", how the installer renders a log record whose
// line could not be stored.
bool IsActionsOwnLine(const std::wstring& line) {
    for (const wchar_t* start : {L"Tessaline:", L"Internal call: ", L"Error:  ", L"1: "})
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

// The checks every run must pass, then the action's own.
std::vector<std::string> Problems(const Sweep& sweep, const RunOutcome& run,
                                  const RunOutcome& clean, bool lostLine, bool& leakSeen) {
    std::vector<std::string> problems;
    if (run.result != ERROR_SUCCESS)
        problems.push_back("returned " + std::to_string(run.result));
    for (const std::string& left : run.leftOpen)
        problems.push_back(left);
    for (const std::wstring& line : run.log)
        if (!IsActionsOwnLine(line))
            problems.push_back("a line not of the action: " + Narrow(line));
    if (run.leaked && !leakSeen) {
        leakSeen = true;  // later checks report the same blocks again
        problems.push_back("memory leaked (see the leak report above)");
    }
    for (auto& problem : sweep.explains(run, clean, lostLine))
        problems.push_back(problem);
    return problems;
}

// The calls every log line is written with: a fault there can cost a line.
bool HitsLogging(const std::string& function) {
    return function == "MsiCreateRecord" || function == "MsiRecordSetStringW" ||
           function == "MsiProcessMessage";
}

class FaultSweep : public ::testing::TestWithParam<int> {};

using standin::ScriptPart;

// A failing MsiGetMode answers FALSE, as the installer does for any error:
// a rollback or commit action so told runs as if in the script. No action
// can tell that answer from a true one.
bool MisleadsTheRunMode(const RunOutcome& run) {
    return run.injected == "MsiGetMode";
}

void RunSteps(const std::wstring& list,
              std::initializer_list<std::pair<Action, ScriptPart>> steps) {
    for (const auto& step : steps)
        RunInPart(step.first, step.second, list);
}

// The journaled runs: whatever fails in one action, the run's rollback (or
// its commit) loses nothing that was there before.
Sweep JournalSweepOf(int which) {
    const DeferredScenario& creation = CreateLinksScenario();
    const auto install = [](const std::wstring& list) {
        RunSteps(list, {{CreateLinks, ScriptPart::Script}});
    };
    switch (which) {
    case 0:
        // The creation, then its rollback: the tree as before.
        return Sweep{"CreateLinks journaled", CreateLinks, creation.prefix,
                     JournaledRun(creation, ScriptPart::Script, nullptr,
                                  [](const std::wstring& list) {
                                      RunSteps(list, {{RemoveLinks, ScriptPart::Rollback}});
                                  }),
                     [](const RunOutcome& run, const RunOutcome&, bool) {
                         return TreeDiffers(run.before, run.after);
                     }};
    case 1:
        // The creation's rollback itself failing: nothing of before lost.
        return Sweep{"RemoveLinks as rollback", RemoveLinks, L"Tessaline:RemoveLinks: ",
                     JournaledRun(creation, ScriptPart::Rollback, install, nullptr),
                     [](const RunOutcome& run, const RunOutcome&, bool) {
                         return MisleadsTheRunMode(run) ? std::vector<std::string>()
                                                        : LostFrom(run.prepared, run.after);
                     }};
    case 2:
        // The commit failing: the new links stand, only kept links may go.
        return Sweep{"CreateLinks as commit", CreateLinks, creation.prefix,
                     JournaledRun(creation, ScriptPart::Commit, install, nullptr),
                     [](const RunOutcome& run, const RunOutcome&, bool) {
                         return MisleadsTheRunMode(run)
                                    ? std::vector<std::string>()
                                    : ChangedBesidesKeptLinks(run.before, run.after);
                     }};
    default: {
        // An uninstallation with remembered links, then its rollback: the
        // installed tree as it was.
        const DeferredScenario& removal = RemovalAfterInstallationScenario();
        return Sweep{"RemoveLinks journaled", RemoveLinks, removal.prefix,
                     JournaledRun(
                         removal, ScriptPart::Script,
                         [](const std::wstring& list) {
                             RunSteps(list, {{CreateLinks, ScriptPart::Script},
                                             {CreateLinks, ScriptPart::Commit}});
                             TakeTargetsAway();
                         },
                         [](const std::wstring& list) {
                             RunSteps(list, {{CreateLinks, ScriptPart::Rollback}});
                         },
                         InstalledEntries()),
                     [](const RunOutcome& run, const RunOutcome&, bool) {
                         return TreeDiffers(run.before, run.after);
                     }};
    }
    }
}

Sweep SweepOf(int which) {
    if (which >= 4)
        return JournalSweepOf(which - 4);
    auto deferred = [](const DeferredScenario& s) {
        return Sweep{s.name, s.action, s.prefix, DeferredRun(s),
                     [&s](const RunOutcome& run, const RunOutcome& clean, bool lostLine) {
                         return TreeProblems(run, clean, s.prefix, s.entries, lostLine);
                     }};
    };
    switch (which) {
    case 0:
        return Sweep{"ScanTable", ScanTable, L"Tessaline:ScanTable: ", ScanTableRun(),
                     [](const RunOutcome& run, const RunOutcome&, bool lostLine) {
                         return PropertyProblems(run, L"Tessaline:ScanTable: ", lostLine);
                     }};
    case 1:
        return deferred(CreateLinksScenario());
    case 2:
        return deferred(RemoveLinksScenario());
    default:
        return deferred(ReTargetLinksScenario());
    }
}

// The run without a fault, after one that warms the process up: the address
// of CreateSymbolicLinkW is looked up once per process and kept, so only
// runs after the first make the same calls. (The lookup's own failures are
// the linkops tests' business.)
RunOutcome CleanRun(const Sweep& sweep) {
    RunOnce(sweep.scenario, sweep.action, Fault{});
    return RunOnce(sweep.scenario, sweep.action, Fault{});
}

// The clean run walks the main path of its action.
void ExpectMainPath(const Sweep& sweep, const RunOutcome& clean) {
    const std::string name = sweep.name;
    const Lines& log = clean.log;
    if (name == "ScanTable") {
        EXPECT_EQ(clean.properties.size(), 7u) << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"\t"), 5u) << LogText(log);
    } else if (name == "CreateLinks") {
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Success: link is created"), 4u)
            << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Failed: "), 3u) << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Remove Current Link"), 1u) << LogText(log);
    } else if (name == "RemoveLinks") {
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Success: link is removed"), 3u)
            << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Remove Path: removed directory: "), 2u)
            << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Target Directory exists: "), 1u)
            << LogText(log);
    } else if (name == "ReTargetLinks") {
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Success: link is created. Re-Targeted"), 2u)
            << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"New target is found: C:\\apps1\\App 1.10"),
                  1u)
            << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"No suitable targets were found in "), 2u)
            << LogText(log);
    }
    if (name == "CreateLinks" || name == "RemoveLinks" || name == "ReTargetLinks") {
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Error: Not following "), 1u) << LogText(log);
    } else if (name == "CreateLinks journaled") {
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Success: link is created"), 4u)
            << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"The earlier link stays at "), 1u)
            << LogText(log);
    } else if (name == "RemoveLinks as rollback") {
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Rollback: removing the link this run made: "),
                  4u)
            << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"The earlier link is restored: "), 1u)
            << LogText(log);
    } else if (name == "CreateLinks as commit") {
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Commit: removing the earlier link kept at "),
                  1u)
            << LogText(log);
    } else if (name == "RemoveLinks journaled") {
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Success: link is removed"), 4u)
            << LogText(log);
        EXPECT_EQ(CountStarting(log, sweep.prefix + L"Processing a remembered link "), 2u)
            << LogText(log);
    }
    bool leakSeen = false;
    EXPECT_EQ(Joined(Problems(sweep, clean, clean, false, leakSeen)), "");
}

TEST_P(FaultSweep, EveryCallFailing) {
    const Sweep sweep = SweepOf(GetParam());
    const RunOutcome clean = CleanRun(sweep);
    ExpectMainPath(sweep, clean);
    ASSERT_GT(clean.calls, 0u);

    Tally tally;
    bool leakSeen = false;
    for (unsigned k = 1; k <= clean.calls; ++k) {
        Fault fault;
        fault.kind = Fault::FailAtCall;
        fault.call = k;
        const RunOutcome run = RunOnce(sweep.scenario, sweep.action, fault);
        if (run.injected.empty()) {
            tally.failures.push_back("call " + std::to_string(k) + ": never reached");
            continue;
        }
        ++tally.injected;
        const std::vector<std::string> problems =
            Problems(sweep, run, clean, HitsLogging(run.injected), leakSeen);
        if (problems.empty())
            ++tally.survived;
        else
            tally.failures.push_back("call " + std::to_string(k) + " (" + run.injected +
                                     " failing):" + Joined(problems) + LogText(run.log));
    }
    std::cout << sweep.name << ": faults survived: " << tally.survived << "/" << tally.injected
              << std::endl;
    EXPECT_EQ(tally.survived, clean.calls) << Joined(tally.failures, 5);
}

// Closes that run in an owner's destructor, where a thrown exception would
// end the process. On Windows a close cannot throw, and the stand-ins'
// FindClose, CloseHandle and MsiCloseHandle swallow a planned
// std::bad_alloc: these calls have no out-of-memory to sweep and are counted
// apart.
const char* const ClosesInDestructors[] = {"FindClose", "CloseHandle"};

bool IsCloseInDestructor(const std::string& function) {
    for (const char* close : ClosesInDestructors)
        if (function == close)
            return true;
    return false;
}

// How many times the scenario calls `function`: found by failing it with a
// code, which throws nothing.
unsigned CallsOf(const Sweep& sweep, const char* function) {
    unsigned calls = 0;
    for (;; ++calls) {
        Fault probe;
        probe.kind = Fault::FailNamed;
        probe.function = function;
        probe.nth = calls + 1;
        if (RunOnce(sweep.scenario, sweep.action, probe).injected.empty())
            return calls;
    }
}

TEST_P(FaultSweep, EveryCallOutOfMemory) {
    const Sweep sweep = SweepOf(GetParam());
    const RunOutcome clean = CleanRun(sweep);
    ASSERT_GT(clean.calls, 0u);

    Tally tally;
    bool leakSeen = false;
    // Every function the stand-ins offer: a call of one left out would show
    // as a call missing from the tally.
    for (const std::string& function : standin::FaultableFunctions()) {
        if (IsCloseInDestructor(function))
            continue;
        for (unsigned nth = 1;; ++nth) {
            Fault fault;
            fault.kind = Fault::ThrowBadAlloc;
            fault.function = function;
            fault.nth = nth;
            const RunOutcome run = RunOnce(sweep.scenario, sweep.action, fault);
            if (run.injected.empty())
                break;  // the function is called fewer times
            ++tally.injected;
            std::vector<std::string> problems = Problems(sweep, run, clean, true, leakSeen);
            const size_t lines = CountStarting(run.log, sweep.prefix + OutOfMemory);
            if (lines > 1)
                problems.push_back(std::to_string(lines) + " out-of-memory lines");
            if (lines == 0 && run.log != clean.log)
                problems.push_back("the log changed without an out-of-memory line");
            if (lines == 1 && run.log.back() != sweep.prefix + OutOfMemory)
                problems.push_back("the action went on after the out-of-memory line");
            if (problems.empty())
                ++tally.survived;
            else
                tally.failures.push_back(function + " #" + std::to_string(nth) +
                                         " throwing:" + Joined(problems) + LogText(run.log));
        }
    }
    unsigned closes = 0;
    for (const char* function : ClosesInDestructors)
        closes += CallsOf(sweep, function);
    std::cout << sweep.name << ": out-of-memory faults survived: " << tally.survived << "/"
              << tally.injected << " (" << closes << " closes in destructors left out)"
              << std::endl;
    EXPECT_EQ(tally.survived, tally.injected) << Joined(tally.failures, 5);
    EXPECT_EQ(tally.injected + closes, clean.calls) << "calls of functions the list lacks";
}

INSTANTIATE_TEST_SUITE_P(Actions, FaultSweep, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = SweepOf(info.param).name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace sweep
