/*
 * Wraps the installer API's session calls in functions that take and return wide strings.
 * ToolSession creates the session and closes it, and the other functions take its raw handle, so
 * they must run while the owner lives.
 */
#include "SessionProperties.h"

#include "platform/posix/InstallerStandIn.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "sources/stdInstallLib/ReadMsiString.h"

namespace package {

ToolSession::ToolSession(MSIHANDLE database) : handle_(standin::CreateSession(database)) {}

ToolSession::~ToolSession() {
    MsiCloseHandle(handle_);
}

std::wstring GetProperty(MSIHANDLE session, const std::wstring& name) {
    return msistd::ReadMsiString([&](wchar_t* buffer, DWORD* count) {
        return MsiGetPropertyW(session, name.c_str(), buffer, count);
    });
}

bool SetProperty(MSIHANDLE session, const std::wstring& name, const std::wstring& value) {
    return MsiSetPropertyW(session, name.c_str(), value.c_str()) == ERROR_SUCCESS;
}

std::wstring FormatText(MSIHANDLE session, const std::wstring& text) {
    const msistd::CMSIHANDLE record(MsiCreateRecord(0), true);
    // MsiFormatRecordW takes its template from field 0, which even a record of 0 fields has. If
    // the record cannot be made or filled the answer is empty, the same as for text that formats
    // to nothing.
    if (record.MsiHandle() == 0 ||
        MsiRecordSetStringW(record.MsiHandle(), 0, text.c_str()) != ERROR_SUCCESS)
        return std::wstring();
    return msistd::ReadMsiString([&](wchar_t* buffer, DWORD* count) {
        return MsiFormatRecordW(session, record.MsiHandle(), buffer, count);
    });
}

MSICONDITION EvaluateCondition(MSIHANDLE session, const std::wstring& condition) {
    return MsiEvaluateConditionW(session, condition.c_str());
}

void SetCostedReferences(MSIHANDLE session, std::map<std::wstring, std::wstring> references) {
    standin::SetCostedReferences(session, std::move(references));
}

}  // namespace package
