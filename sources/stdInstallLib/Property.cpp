#include "Property.h"

#include "CallCheck.h"
#include "ReadMsiString.h"

namespace msistd {

CProperty::CProperty(const std::wstring& name, const CMSIHANDLE& session)
    : session(session), name(name) {}

std::wstring CProperty::Value() const {
    std::wstring value;
    AppendValueTo(value);
    return value;
}

void CProperty::AppendValueTo(std::wstring& text) const {
    AppendMsiString(text, [this](LPWSTR buffer, DWORD* count) {
        return MsiGetPropertyW(session.MsiHandle(), name.c_str(), buffer, count);
    });
}

void CProperty::Value(const std::wstring& value) const {  // clang-format off
    MSISTD_CHECKED_CALL(MsiSetPropertyW( session.MsiHandle(), name.c_str(), value.c_str() ),
                        L"msistd::CProperty::Value");  // clang-format on
}

}  // namespace msistd
