#include "ChildProcess.h"

namespace package {

// tessaline.exe reads packages through msi.dll, which answers a damaged file
// with an error code; a child process to try the work in first is what the
// Linux build needs for libmsi. As ChildProcess.h says for a child that
// cannot be made: nothing runs, and the caller goes on.
bool SurvivesInChild(const std::function<void()>&, std::string&) {
    return true;
}

}  // namespace package
