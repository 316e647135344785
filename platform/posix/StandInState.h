// The one reset of every stand-in's state, for tests: whatever a test planted
// or switched goes back to what a program sees when it starts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace standin {

// No planned fault and the call counters at zero; random GUIDs; no captured debug output,
// kept and not echoed; no drive or share mapped, no planted reparse tag or
// owner, an elevated action token, symbolic links available, allowed and
// made for real, Windows 6.1; the thread's last error ERROR_SUCCESS; the
// process environment as it was at the first reset. Open handles are left
// as they are: a test that leaves one open is a fault the test must see.
void ResetStandIns();

// CoCreateGuid numbers its GUIDs ({00000001-0000-4000-8000-000000000000},
// then 2, ...; the count starts again at each call), so that two runs of a
// test give the same keys; off, it gives random ones, as at the start.
void NumberGuids(bool on);

// What the stand-ins hold open for their callers at one moment: every kind
// of handle or block a platform call hands out and another takes back.
struct OpenResources {
    size_t installerHandles = 0;
    size_t findHandles = 0;    // listings of FindFirstFileW
    size_t kernelHandles = 0;  // files and tokens, for CloseHandle
    size_t localBlocks = 0;    // blocks for LocalFree
};

OpenResources OpenResourcesNow();

// One line for each kind of which more is open now than at `before` ("2
// listing(s) left open"); empty when nothing was left open since. The base
// test fixture, the fault sweep and the fuzzers check their runs with it.
std::vector<std::string> LeftOpenSince(const OpenResources& before);

}  // namespace standin
