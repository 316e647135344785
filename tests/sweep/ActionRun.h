// One run of an exported action on a fresh scenario, with at most one fault
// planned for it, and what the run left behind: its result, its log, the
// tree of drive C: before and after, the seven published properties, and the
// handles it left open.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace sweep {

using Lines = std::vector<std::wstring>;
using Action = UINT(WINAPI*)(MSIHANDLE);

// What is at each path under the drive's root, links not followed: "dir",
// "file", or "link:" followed by what the link points to, written from the
// drive's root with forward slashes ("link:C:/apps/App 1.10").
// Keys are Windows paths ("C:\a\b").
using Tree = std::map<std::wstring, std::string>;

// The fault planned for a run.
struct Fault {
    enum Kind { None, FailAtCall, FailNamed, ThrowBadAlloc } kind = None;
    unsigned call = 0;     // FailAtCall: the platform call, counted from 1
    std::string function;  // FailNamed, ThrowBadAlloc: the function, and
    unsigned nth = 0;      // which of its calls fails or throws (from 1)
};

struct RunOutcome {
    UINT result = 0;
    unsigned calls = 0;    // platform calls the action made
    std::string injected;  // the function the fault hit; empty: not reached
    Lines log;             // the installer log, prefixes included
    // The tree as the scenario built it, before its earlier steps; before
    // and after the action (and its later steps).
    Tree prepared, before, after;
    std::map<std::wstring, std::wstring> properties;  // the seven, after the run
    // What the run left open after its cleanup, one line a kind
    // (standin::LeftOpenSince).
    std::vector<std::string> leftOpen;
    bool leaked = false;  // a leak check after the run found memory lost
};

// A scenario: builds the tree under the mapped drive and returns the session
// the action runs in (and the database to close after it, or 0), with what
// runs without a fault before the action (other actions of the same
// installation run, say) and after it (the run's rollback).
struct Session {
    MSIHANDLE session = 0;
    MSIHANDLE database = 0;
    std::function<void()> earlierSteps;
    std::function<void()> laterSteps;
};
using Scenario = std::function<Session()>;

RunOutcome RunOnce(const Scenario& scenario, Action action, const Fault& fault);

// Whether this build checks for leaks (AddressSanitizer's leak checker).
bool LeakChecksAvailable();

// `windowsPath` on C: as Tree writes link targets ("C:/a/b"), less any
// trailing separator.
std::string DrivePathOf(const std::wstring& windowsPath);

std::string Narrow(const std::wstring& text);

}  // namespace sweep
