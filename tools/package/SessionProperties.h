// Property reads, writes and formatting on a session, for the tools' own use:
// unlike the msistd wrappers, nothing here reports into the log.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace package {

std::wstring GetProperty(MSIHANDLE session, const std::wstring& name);
bool SetProperty(MSIHANDLE session, const std::wstring& name, const std::wstring& value);
// The installer's formatting of `text` with the session's properties.
std::wstring FormatText(MSIHANDLE session, const std::wstring& text);

}  // namespace package
