#include "CallCheck.h"

#include "DecimalText.h"
#include "Session.h"
#include "SystemMessageText.h"

namespace msistd {

MSIHANDLE CurrentSessionHandle = 0;

namespace {

thread_local UINT lastCallResult = 0;
// Set while a report is written: a failure inside the report's own logging
// is not reported again, so a log that keeps failing cannot recurse.
thread_local bool writingReport = false;

class ReportInProgress {
public:
    ReportInProgress() { writingReport = true; }
    ~ReportInProgress() { writingReport = false; }
    ReportInProgress(const ReportInProgress&) = delete;
    ReportInProgress& operator=(const ReportInProgress&) = delete;
};

const wchar_t* OrEmpty(const wchar_t* text) {
    return text ? text : L"";
}

std::wstring BuildReport(UINT result, const wchar_t* function, const wchar_t* call,
                         const wchar_t* file, int line, const wchar_t* kind) {
    // Joined rather than streamed: a wide stream would bring the locale
    // machinery into the DLL for these two numbers.
    std::wstring report = kind ? kind : L"Error: ";
    report += L" error code: ";
    report += DecimalText(result);
    report += L" (";
    report += SystemErrorText(result);
    report += L"), call: ";
    report += OrEmpty(call);
    report += L", function:";
    report += OrEmpty(function);
    report += L", file:";
    report += OrEmpty(file);
    report += L", line:";
    report += DecimalText(line);
    report += L"\n";
    return report;
}

}  // namespace

UINT LastCallResult() {
    return lastCallResult;
}

void ResetLastCallResult() {
    lastCallResult = 0;
}

UINT CheckCall(UINT result, const wchar_t* function, const wchar_t* call, const wchar_t* file,
               int line, const wchar_t* kind) {
    if (writingReport)
        return result;
    lastCallResult = result;
    if (result == ERROR_SUCCESS)
        return result;

    const std::wstring report = BuildReport(result, function, call, file, line, kind);
    ReportInProgress guard;
    if (CurrentSessionHandle != 0) {
        CSession session(CurrentSessionHandle);
        session.Log(report);
    }
    OutputDebugStringW(report.c_str());
    return result;
}

std::wstring GenericCallText(const std::wstring& writtenCall) {
    std::wstring text = writtenCall;
    const std::wstring::size_type open = text.find(L'(');
    if (open != std::wstring::npos && open > 1 && text[open - 1] == L'W')
        text.erase(open - 1, 1);
    return text;
}

UINT CheckInstallerCall(UINT result, const wchar_t* function, const wchar_t* writtenCall,
                        int line) {
    const std::wstring call =
        result == ERROR_SUCCESS ? std::wstring() : GenericCallText(writtenCall);
    return CheckCall(result, function, call.c_str(), L"sources\\stdInstallLib", line,
                     L"Internal call:");
}

std::wstring SystemErrorText(UINT code) {
    std::wstring text = SystemMessageText(code);
    if (text.empty())
        text = L"Unknown error";
    return text;
}

}  // namespace msistd
