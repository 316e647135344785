// Holding and reading an installer session in a test: the owner of its
// handle, a property's value, the seven properties ScanTable publishes, and
// the lines of a log. Header-only, for every test area.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/InstallerStandIn.h"

namespace testsupport {

// An installer session handle, closed when the owner goes.
class SessionHandle {
public:
    explicit SessionHandle(MSIHANDLE handle) : handle(handle) {}
    ~SessionHandle() { MsiCloseHandle(handle); }
    SessionHandle(const SessionHandle&) = delete;
    SessionHandle& operator=(const SessionHandle&) = delete;

    MSIHANDLE Get() const { return handle; }
    std::vector<std::wstring> Log() const { return standin::InstallerLog(handle); }

private:
    MSIHANDLE handle;
};

inline const std::vector<const wchar_t*>& ListProperties() {
    static const std::vector<const wchar_t*> names = {
        L"CreateSymbolicLinks",         L"RemoveSymbolicLinks",
        L"ReTargetSymbolicLinks",       L"CreateSymbolicLinksRollback",
        L"RemoveSymbolicLinksRollback", L"ReTargetSymbolicLinksRollback",
        L"CreateSymbolicLinksCommit",
    };
    return names;
}

// The value of property `name`, read as the installer hands it out.
inline std::wstring PropertyText(MSIHANDLE session, const std::wstring& name) {
    DWORD count = 0;
    wchar_t empty[1] = {L'\0'};
    MsiGetPropertyW(session, name.c_str(), empty, &count);
    std::wstring value(count + 1, L'\0');
    count += 1;
    MsiGetPropertyW(session, name.c_str(), &value[0], &count);
    value.resize(count);
    return value;
}

// How many lines of `log` begin with `start`.
inline size_t CountStarting(const std::vector<std::wstring>& log, const std::wstring& start) {
    size_t count = 0;
    for (const auto& line : log) {
        if (line.compare(0, start.size(), start) == 0)
            ++count;
    }
    return count;
}

}  // namespace testsupport
