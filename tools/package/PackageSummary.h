// The package's summary information, as the tools read it.
#pragma once

#include <string>

#include "platform/Platform.h"

struct _LibmsiDatabase;

namespace package {

// The summary's Template ("Intel;1033", "x64;1033"); empty without one.
std::wstring SummaryTemplate(_LibmsiDatabase* database);
std::wstring SummaryTemplate(MSIHANDLE database);

}  // namespace package
