// The ole32 call the library makes besides those of the XML DOM, as the Linux
// stand-in offers it.
#pragma once

#include "WinTypes.h"

typedef int32_t HRESULT;
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

extern "C" {

// A new random GUID (version 4, from the system's random source). On a
// planned fault answers E_FAIL and leaves `guid` as it was.
HRESULT WINAPI CoCreateGuid(GUID* guid);

}  // extern "C"
