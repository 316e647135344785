// Capture of OutputDebugStringW: every piece, in order. Setting the
// environment variable TESSALINE_DEBUG_ECHO=1 also echoes pieces to stderr,
// one a line, as a debug viewer shows them.
#pragma once

#include <string>
#include <vector>

namespace standin {

std::vector<std::wstring> CapturedDebugOutput();
void ClearDebugOutput();
// Echo pieces to stderr as UTF-8 (the simulator's --debug-output).
void EchoDebugOutput(bool on);
// Whether pieces are kept for CapturedDebugOutput (they are unless told):
// the simulator, which never reads them back, keeps none.
void KeepDebugOutput(bool keep);

}  // namespace standin
