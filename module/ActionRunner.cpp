#include "module/ActionRunner.h"

#include <exception>
#include <new>

#include "sources/stdInstallLib/CallCheck.h"

namespace actions {

namespace {

// Logs the line that stands for an exception. Runs where memory may be short:
// when even this line cannot be written it is dropped, and the action still
// returns normally.
void LogEscapedFailure(MSIHANDLE install, const wchar_t* prefix, const wchar_t* line) noexcept {
    try {
        msistd::CSession session(install);
        session.LogPrefix(prefix);
        session.Log(line);
    } catch (...) {
    }
}

}  // namespace

UINT RunAction(MSIHANDLE install, const wchar_t* prefix, ActionBody body) noexcept {
    msistd::CurrentSessionHandle = install;
    try {
        msistd::CSession session(install);
        session.LogPrefix(prefix);
        body(session);
    } catch (const std::bad_alloc&) {
        LogEscapedFailure(install, prefix, L"Failed: out of memory");
    } catch (...) {
        LogEscapedFailure(install, prefix, L"Failed: unexpected error");
    }
    return ERROR_SUCCESS;
}

}  // namespace actions
