// Memory that runs out on demand: a test program that uses this replaces the
// global operator new, so the library's own allocations can fail where a test
// says, not only the stand-ins' calls.
#pragma once

namespace testsupport {

// Makes the `nth` allocation through operator new from now on (1-based) throw
// std::bad_alloc; 0 makes none fail. Only this thread's allocations count.
void FailAllocation(unsigned nth);

// RAII: no allocation is planned to fail once the scope ends.
class AllocationFailureScope {
public:
    explicit AllocationFailureScope(unsigned nth) { FailAllocation(nth); }
    ~AllocationFailureScope() { FailAllocation(0); }
    AllocationFailureScope(const AllocationFailureScope&) = delete;
    AllocationFailureScope& operator=(const AllocationFailureScope&) = delete;
};

}  // namespace testsupport
