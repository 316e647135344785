// The system's message text for an error code, read through FormatMessageW.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace msistd {

// The system's text for `code`, the line end it carries included; empty when
// the system has none. Inserts (%1) are ignored: without arguments the system
// would read ones that are not there. The buffer the system allocates is
// released on every way out, and the thread's last error is kept.
std::wstring SystemMessageText(DWORD code);

}  // namespace msistd
