// Fault injection for the stand-ins: a test makes the n-th call of a named
// platform function fail, or the n-th platform call of any name, so every
// failure path of the library can be reached without hooks in the library.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

enum class FaultKind {
    FailWithCode,   // the call fails the way it fails on Windows, with `code`
    ThrowBadAlloc,  // the call throws std::bad_alloc (out of memory)
};

// Makes the `nth` call (1-based, counted from now) of `function` fail.
void InjectFault(const std::string& function, unsigned nth, uint32_t code,
                 FaultKind kind = FaultKind::FailWithCode);

// Makes the `nth` platform call (1-based, counted from now), whatever its
// name, fail with that function's usual failure code.
void InjectFaultAtCall(unsigned nth);

// Forgets every planned fault and resets the call counters.
void ClearFaults();

// Platform calls counted since the last ClearFaults, all names together.
unsigned PlatformCallCount();

// Calls of `function` counted since the last ClearFaults.
unsigned CallsOf(const std::string& function);

// The name of the last function that had a fault injected (empty when none).
std::string LastInjectedFunction();

// Called by every stand-in function on entry, `function` a string literal
// (its address stands for the name). Counts the call; when a fault is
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
