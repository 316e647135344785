// Work that a damaged package can crash inside the libraries that read it
// (libmsi, libgcab), tried first in a child process so that the tool lives
// on to say the package is damaged.
#pragma once

#include <functional>
#include <string>

namespace package {

// Runs `work` in a child process, its output thrown away, and answers true
// when it ran to its end (or threw). False, with `why` ("reading it stopped
// on signal 11 (Segmentation fault)", "reading it did not end within 120
// seconds"), when the child died or ran too long. What the child changes in
// memory is lost; what it writes to files stays. When no child can be made,
// nothing runs and the answer is true: the caller goes on unguarded.
bool SurvivesInChild(const std::function<void()>& work, std::string& why);

}  // namespace package
