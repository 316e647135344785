// The SID helpers, and IsWellKnownSid, EqualSid and ConvertSidToStringSidW.
#include "SecurityIdentifiers.h"

#include <cstring>

#include "Advapi32Api.h"
#include "Kernel32Errors.h"
#include "LocalMemory.h"
#include "WideText.h"

namespace standin {

const char* const kLocalSystemSid = "S-1-5-18";
const char* const kAdministratorsSid = "S-1-5-32-544";

namespace {

// Sub-authorities start at this offset, four bytes each.
constexpr size_t kHeaderBytes = 8;  // revision, count, identifier authority

// Reads the decimal number at `text[at]`, moving `at` past it; false when
// there is none or it passes `largest`.
bool ReadNumber(const std::string& text, size_t& at, unsigned long long largest,
                unsigned long long& number) {
    const size_t start = at;
    number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + static_cast<unsigned>(text[at++] - '0');
        // Checked after each digit, so the number is refused long before it could overflow: even
        // ten times the 48-bit limit fits in 64 bits.
        if (number > largest)
            return false;
    }
    // False when no digit was read, which refuses "S-1-" and a trailing "-" as in "S-1-5-".
    return at > start;
}

}  // namespace

std::string OrdinaryUserSid(unsigned long uid) {
    return "S-1-5-21-1004336348-1177238915-682003330-" + std::to_string(uid);
}

// Builds the SID in a local vector and assigns it at the end, so `sid` keeps its old content when
// the text is refused. "S-1-5-32-544" gives authority 5, then 32 and 544 as sub-authorities: a
// count of 2 and 16 bytes in all.
bool SidFromText(const std::string& text, SidBytes& sid) {
    if (text.compare(0, 4, "S-1-") != 0)
        return false;
    size_t at = 4;
    unsigned long long authority = 0;
    if (!ReadNumber(text, at, 0xFFFFFFFFFFFFull, authority))
        return false;
    SidBytes bytes(kHeaderBytes, 0);
    bytes[0] = SID_REVISION;
    // Highest byte first: authority 5 becomes 0, 0, 0, 0, 0, 5.
    for (int i = 0; i < 6; ++i)
        bytes[2 + i] = static_cast<BYTE>(authority >> (8 * (5 - i)));
    while (at < text.size()) {
        unsigned long long value = 0;
        // `bytes[1]` is the running count, so a sixteenth sub-authority is refused before it is
        // appended.
        if (text[at++] != '-' || !ReadNumber(text, at, 0xFFFFFFFFull, value) ||
            bytes[1] == SID_MAX_SUB_AUTHORITIES)
            return false;
        const DWORD subAuthority = static_cast<DWORD>(value);
        // Copied in the machine's own byte order, the order in which SidText reads it back.
        const BYTE* raw = reinterpret_cast<const BYTE*>(&subAuthority);
        bytes.insert(bytes.end(), raw, raw + sizeof subAuthority);
        ++bytes[1];
    }
    sid = bytes;
    return true;
}

// Reads the first two bytes only and takes the length from the count: "S-1-5-18" has one
// sub-authority, so 8 + 4 = 12. The caller must make sure that many bytes are really there.
size_t SidLength(const void* sid) {
    if (!sid)
        return 0;
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    if (bytes[0] != SID_REVISION || bytes[1] > SID_MAX_SUB_AUTHORITIES)
        return 0;
    return kHeaderBytes + sizeof(DWORD) * bytes[1];
}

// Does no checks of its own, so callers must have had a nonzero SidLength for `sid` first.
std::string SidText(const void* sid) {
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    unsigned long long authority = 0;
    for (int i = 0; i < 6; ++i)
        authority = (authority << 8) | bytes[2 + i];
    std::string text = "S-1-";
    // Windows writes an authority of 2^32 or more in hexadecimal.
    if (authority >= 0x100000000ull) {
        static const char digits[] = "0123456789ABCDEF";
        text += "0x";
        // Prints all six bytes, the high half of each first, so leading zeros stay: 2^32 reads
        // "0x000100000000".
        for (int i = 0; i < 6; ++i) {
            text += digits[bytes[2 + i] >> 4];
            text += digits[bytes[2 + i] & 0xF];
        }
    } else {
        text += std::to_string(authority);
    }
    for (BYTE i = 0; i < bytes[1]; ++i) {
        DWORD subAuthority = 0;
        // Copied rather than read through a DWORD pointer, since `sid` need not be aligned for
        // one.
        std::memcpy(&subAuthority, bytes + kHeaderBytes + sizeof(DWORD) * i, sizeof subAuthority);
        text += "-" + std::to_string(subAuthority);
    }
    return text;
}

}  // namespace standin

extern "C" {

// Answers whether the SID is the one `type` names; only the types the
// library asks about are known, any other answers FALSE.
BOOL WINAPI IsWellKnownSid(PSID sid, WELL_KNOWN_SID_TYPE type) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_INVALID_SID))
        return FALSE;
    const char* known = nullptr;
    switch (type) {
    case WinWorldSid:
        known = "S-1-1-0";
        break;
    case WinLocalSystemSid:
        known = kLocalSystemSid;
        break;
    case WinBuiltinAdministratorsSid:
        known = kAdministratorsSid;
        break;
    default:
        return FALSE;
    }
    // The length test comes first and short-circuits, which keeps SidText from reading a null or
    // malformed SID.
    return SidLength(sid) != 0 && SidText(sid) == known ? TRUE : FALSE;
}

BOOL WINAPI EqualSid(PSID first, PSID second) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_INVALID_SID))
        return FALSE;
    const size_t length = SidLength(first);
    if (length == 0 || SidLength(second) == 0) {
        SetThreadLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    // The lengths must match before memcmp runs, or it could read past the shorter SID.
    return length == SidLength(second) && std::memcmp(first, second, length) == 0 ? TRUE : FALSE;
}

BOOL WINAPI ConvertSidToStringSidW(PSID sid, LPWSTR* text) {
    using namespace standin;
    // Cleared before anything can fail, so a caller that passed a pointer finds null there after
    // each failure below.
    if (text)
        *text = nullptr;
    if (FailsByInjection(__func__, ERROR_NOT_ENOUGH_MEMORY))
        return FALSE;
    if (!text) {
        SetThreadLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (SidLength(sid) == 0) {
        SetThreadLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    const std::wstring wide = FromUtf8(SidText(sid));
    auto* block = static_cast<wchar_t*>(AllocateLocalMemory((wide.size() + 1) * sizeof(wchar_t)));
    if (!block) {
        SetThreadLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    wide.copy(block, wide.size());
    *text = block;
    return TRUE;
}

}  // extern "C"
