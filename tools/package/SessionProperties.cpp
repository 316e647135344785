#include "SessionProperties.h"

#include "sources/stdInstallLib/MsiHandle.h"
#include "sources/stdInstallLib/ReadMsiString.h"

namespace package {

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
    if (record.MsiHandle() == 0 ||
        MsiRecordSetStringW(record.MsiHandle(), 0, text.c_str()) != ERROR_SUCCESS)
        return std::wstring();
    return msistd::ReadMsiString([&](wchar_t* buffer, DWORD* count) {
        return MsiFormatRecordW(session, record.MsiHandle(), buffer, count);
    });
}

}  // namespace package
