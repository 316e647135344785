// CoCreateGuid: a random GUID of version 4 (RFC 4122), from the host's
// random source; or, for tests that compare runs, numbered ones.
#include <atomic>
#include <random>

#include "FaultInjection.h"
#include "Ole32Api.h"
#include "StandInState.h"

namespace standin {
namespace {

std::atomic<bool> numbered{false};
std::atomic<unsigned> lastNumber{0};

}  // namespace

void NumberGuids(bool on) {
    numbered = on;
    lastNumber = 0;
}

}  // namespace standin

extern "C" HRESULT WINAPI CoCreateGuid(GUID* guid) {
    uint32_t code = 0;
    if (standin::ShouldFail(__func__, 0, code))
        return E_FAIL;
    if (!guid)
        return static_cast<HRESULT>(0x80070057);  // E_INVALIDARG
    BYTE bytes[16] = {};
    if (standin::numbered) {
        const unsigned number = ++standin::lastNumber;
        for (size_t j = 0; j < 4; ++j)
            bytes[3 - j] = static_cast<BYTE>(number >> (8 * j));
    } else {
        std::random_device source;
        for (size_t i = 0; i < sizeof bytes; i += 4) {
            const unsigned value = source();
            for (size_t j = 0; j < 4; ++j)
                bytes[i + j] = static_cast<BYTE>(value >> (8 * j));
        }
    }
    bytes[7] = static_cast<BYTE>((bytes[7] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);  // the RFC's variant
    guid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    guid->Data2 = static_cast<WORD>(bytes[4] | bytes[5] << 8);
    guid->Data3 = static_cast<WORD>(bytes[6] | bytes[7] << 8);
    for (size_t i = 0; i < 8; ++i)
        guid->Data4[i] = bytes[8 + i];
    return S_OK;
}
