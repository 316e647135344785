// OutputDebugStringW: every piece kept in order for tests, and echoed to
// stderr when asked, one piece a line as a debug viewer shows them.
#include "DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "WideText.h"

namespace standin {
namespace {

struct DebugCapture {
    std::mutex lock;
    std::vector<std::wstring> pieces;
};

DebugCapture& Capture() {
    static DebugCapture capture;
    return capture;
}

std::atomic<bool> echoRequested{false};
std::atomic<bool> keepPieces{true};

bool EchoWanted() {
    if (echoRequested)
        return true;
    const char* setting = std::getenv("TESSALINE_DEBUG_ECHO");
    return setting && std::strcmp(setting, "1") == 0;
}

}  // namespace

std::vector<std::wstring> CapturedDebugOutput() {
    DebugCapture& capture = Capture();
    std::lock_guard<std::mutex> guard(capture.lock);
    return capture.pieces;
}

void ClearDebugOutput() {
    DebugCapture& capture = Capture();
    std::lock_guard<std::mutex> guard(capture.lock);
    capture.pieces.clear();
}

void EchoDebugOutput(bool on) {
    echoRequested = on;
}

void KeepDebugOutput(bool keep) {
    keepPieces = keep;
}

}  // namespace standin

// Counted but never failed by injection: it returns nothing, so Windows
// gives it no way to report a failure.
extern "C" void WINAPI OutputDebugStringW(LPCWSTR text) {
    using namespace standin;
    CountNeverFailingCall(__func__);
    if (!text)
        return;
    if (EchoWanted()) {
        std::string line = ToUtf8(text);
        if (line.empty() || line.back() != '\n')
            line += '\n';
        std::fputs(line.c_str(), stderr);
    }
    if (!keepPieces)
        return;
    std::wstring piece = text;
    DebugCapture& capture = Capture();
    std::lock_guard<std::mutex> guard(capture.lock);
    capture.pieces.push_back(std::move(piece));
}
