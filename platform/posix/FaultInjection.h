// Fault injection for the stand-ins: a test makes the n-th call of a named
// platform function fail, or the n-th platform call of any name, so every
// failure path of the library can be reached without hooks in the library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace standin {

enum class FaultKind {
    FailWithCode,   // the call fails the way it fails on Windows, with `code`
    ThrowBadAlloc,  // the call throws std::bad_alloc (out of memory)
};

// Makes the `nth` call (1-based, counted from now) of `function` fail.
// Throws std::invalid_argument when no stand-in function has that name
// (FaultableFunctions), so a misspelt name cannot plant a fault that never
// fires.
void InjectFault(const std::string& function, unsigned nth, uint32_t code,
                 FaultKind kind = FaultKind::FailWithCode);

// The names of the stand-in functions a fault can be planted on, sorted: the
// platform calls, the DOM methods of the XML stand-in, and the calls that
// never fail (which drop a fault planted on them).
const std::vector<std::string>& FaultableFunctions();

// Runs `action` when the `nth` call (1-based, counted from now) of
// `function` begins, before it does anything: what a process racing the
// caller could do at that moment (swap a folder for a junction, say). The
// call then goes on as usual; no fault is planted. Checked against the
// names as InjectFault is.
void RunBeforeCall(const std::string& function, unsigned nth, std::function<void()> action);

// Makes the `nth` platform call (1-based, counted from now), whatever its
// name, fail with that function's usual failure code.
void InjectFaultAtCall(unsigned nth);

// Forgets every planned fault and resets the call counters.
void ClearFaults();

// The planned faults and actions that have not fired yet, each as
// "<function> call <n>" or "platform call <n>"; empty when every one fired,
// or when the test said they may not (PlannedFaultsMayNotFire).
std::vector<std::string> UnfiredFaults();

// For a test whose planned faults may or may not be reached: UnfiredFaults
// stays empty until the next ClearFaults.
void PlannedFaultsMayNotFire();

// Platform calls counted since the last ClearFaults, all names together.
unsigned PlatformCallCount();

// Calls of `function` counted since the last ClearFaults.
unsigned CallsOf(const std::string& function);

// The name of the last function that had a fault injected (empty when none).
std::string LastInjectedFunction();

// Called by every stand-in function on entry, `function` its own name:
// __func__, or for a DOM method the interface's name of it, a literal (the
// address stands for the name). A name missing from FaultableFunctions stops
// the program, so no stand-in escapes the sweep. Counts the call; when a fault is
// planned for it, answers true and sets `code` (with `defaultCode` when the
// fault came from InjectFaultAtCall), or throws std::bad_alloc.
bool ShouldFail(const char* function, uint32_t defaultCode, uint32_t& code);

// RAII: clears faults on construction and destruction, for test fixtures.
class FaultScope {
public:
    FaultScope() { ClearFaults(); }
    ~FaultScope() { ClearFaults(); }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};

}  // namespace standin
