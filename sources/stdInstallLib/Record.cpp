#include "Record.h"

#include "CallCheck.h"
#include "ReadMsiString.h"

namespace msistd {

CRecord::CRecordField::CRecordField(const CMSIHANDLE& record, UINT field)
    : record(record), field(field) {}

std::wstring CRecord::CRecordField::Value() const {
    return ReadMsiString([this](LPWSTR buffer, DWORD* count) {
        return MsiRecordGetStringW(record.MsiHandle(), field, buffer, count);
    });
}

void CRecord::CRecordField::Value(const std::wstring& value) const {  // clang-format off
    MSISTD_CHECKED_CALL(MsiRecordSetStringW( record.MsiHandle(), field, value.c_str() ),
                        L"msistd::CRecord::CRecordField::Value");  // clang-format on
}

CRecord::CRecord(MSIHANDLE record, const CMSIHANDLE& session)
    : CMSIHANDLE(record, true), session(session) {}

CRecord::CRecordField CRecord::Field(UINT index) const {
    return CRecordField(*this, index);
}

void CRecord::Attach(MSIHANDLE record) {
    if (record == MsiHandle())
        return;
    CMSIHANDLE::operator=(CMSIHANDLE(record, false));
}

std::wstring CRecord::Format() const {
    return ReadMsiString([this](LPWSTR buffer, DWORD* count) {
        return MsiFormatRecordW(session.MsiHandle(), MsiHandle(), buffer, count);
    });
}

}  // namespace msistd
