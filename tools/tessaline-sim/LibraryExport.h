// The library's four exports, called in process by their entry point names.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace tessalinesim {

using ActionFunction = UINT(WINAPI*)(MSIHANDLE);

// The export named `entryPoint`; null for any other name.
ActionFunction LibraryExport(const std::wstring& entryPoint);

}  // namespace tessalinesim
