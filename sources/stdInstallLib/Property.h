// CProperty: one named property of a session.
#pragma once

#include <string>

#include "MsiHandle.h"

namespace msistd {

class CProperty {
public:
    CProperty(const std::wstring& name, const CMSIHANDLE& session);
    virtual ~CProperty() = default;

    // The current value; an absent property reads as empty.
    std::wstring Value() const;
    // The same, read onto the end of `text`: a caller that logs a long value
    // reads it into the line it logs.
    void AppendValueTo(std::wstring& text) const;
    // Sets the value; a failure is reported through the call check.
    void Value(const std::wstring& value) const;

private:
    CMSIHANDLE session;
    std::wstring name;
};

}  // namespace msistd
