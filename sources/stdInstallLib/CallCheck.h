// Call checks: a failing installer call becomes an error report in the
// running action's installer log and in the debug output.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace msistd {

// The session handle of the last action that started; reports go to its log.
// Every exported action sets it at entry, before anything else.
extern MSIHANDLE CurrentSessionHandle;

// Result of the last call this thread passed through CheckCall (0 at first).
UINT LastCallResult();
// Puts LastCallResult back to 0, as a new thread has it (for tests).
void ResetLastCallResult();

// Records `result` as the thread's last result; when it is not 0, writes the
// report "<kind> error code: <n> (<text>), call: <call>, function:<function>,
// file:<file>, line:<line>\n". Absent texts are null; `kind` null means
// "Error: ". Returns `result` unchanged, so checks can be chained.
UINT CheckCall(UINT result, const wchar_t* function, const wchar_t* call, const wchar_t* file,
               int line, const wchar_t* kind = nullptr);

// The system's message text for `code`, line end included, or "Unknown error".
std::wstring SystemErrorText(UINT code);

// CheckCall for MSISTD_CHECKED_CALL: `writtenCall` is the call as written;
// its generic form is made only when a report is written.
UINT CheckInstallerCall(UINT result, const wchar_t* function, const wchar_t* writtenCall, int line);

// `writtenCall` with the W of a wide function's name left out: the W that
// ends the name right before the first "(".
std::wstring GenericCallText(const std::wstring& writtenCall);

}  // namespace msistd

// The library's own check of an installer call written out whole, in this
// library's files: kind "Internal call:", this library's file text and the
// line of the call. The report names the call as it is written, by the
// function's documented generic name (without the W of its wide form:
// "MsiSetPropertyW( ... )" reports as "MsiSetProperty( ... )"), so that the
// text cannot drift from the call it describes. The spaces written inside a
// call's parentheses are part of the report; the formatter is kept off them.
#define MSISTD_CHECKED_CALL(call, function) \
    ::msistd::CheckInstallerCall((call), function, L"" #call, __LINE__)
