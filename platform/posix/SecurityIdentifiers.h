// Security identifiers (SIDs) in their binary layout, as the system hands
// them out: a revision (1), the count of sub-authorities (at most 15), a
// 48-bit identifier authority, big-endian, then the sub-authorities as
// 32-bit numbers in the machine's order. Their text is "S-1-<authority>-
// <sub-authority>...".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "WinTypes.h"

namespace standin {

using SidBytes = std::vector<BYTE>;

// The SIDs the stand-ins hand out.
extern const char* const kLocalSystemSid;     // S-1-5-18
extern const char* const kAdministratorsSid;  // S-1-5-32-544
// An ordinary user's SID for the POSIX user `uid`, in a made-up domain.
std::string OrdinaryUserSid(unsigned long uid);

// The binary SID that `text` ("S-1-5-32-544") names; false when it names none.
bool SidFromText(const std::string& text, SidBytes& sid);

// The length in bytes of the SID at `sid`; 0 when it is none (null, another
// revision, more than 15 sub-authorities).
size_t SidLength(const void* sid);

// The text of a SID that SidLength accepts.
std::string SidText(const void* sid);

}  // namespace standin
