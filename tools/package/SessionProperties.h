// The session the tools read a package through: property reads, writes,
// formatting and conditions, for the tools' own use (unlike the msistd
// wrappers, nothing here reports into the log).
//
// On Linux it is the stand-in's session, the one tessaline-sim runs the
// actions in. msi.dll makes a session only by opening the package as an
// installation on the machine at hand, whose properties are then that
// machine's; so on Windows tessaline.exe holds its own model of the session
// a package starts with, over the same formatting and condition code
// (platform/posix/FormatAndCondition.h), and both builds answer alike.
#pragma once

#include <map>
#include <string>

#include "platform/Platform.h"

namespace package {

// A session over `database` for the tools' reading; closed with the owner.
class ToolSession {
public:
    explicit ToolSession(MSIHANDLE database);
    ~ToolSession();
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    MSIHANDLE Handle() const { return handle_; }

private:
    MSIHANDLE handle_;
};

std::wstring GetProperty(MSIHANDLE session, const std::wstring& name);
bool SetProperty(MSIHANDLE session, const std::wstring& name, const std::wstring& value);
// The installer's formatting of `text` with the session's properties.
std::wstring FormatText(MSIHANDLE session, const std::wstring& text);
// MsiEvaluateConditionW on the session.
MSICONDITION EvaluateCondition(MSIHANDLE session, const std::wstring& condition);
// What "[#file]", "[!file]" and "[$component]" format to once costing has
// placed the package (keys with their mark).
void SetCostedReferences(MSIHANDLE session, std::map<std::wstring, std::wstring> references);

}  // namespace package
