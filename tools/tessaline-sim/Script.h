// The installer's execution script as the walk of the sequence writes it: the
// deferred, rollback and commit custom actions with the CustomActionData they
// were given, and the file actions, in the order the walk reached them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FileStep.h"
#include "platform/posix/CompactText.h"

namespace tessalinesim {

struct ScriptStep {
    enum class Kind { Deferred, Rollback, Commit, Files };
    Kind kind = Kind::Deferred;
    std::wstring name;
    std::wstring entryPoint;  // the library export a custom action calls
    // Shared with the session that held it, and with the deferred session
    // that reads it: a link list may be large.
    std::shared_ptr<const standin::CompactText> customActionData;
    FileStep files;  // Kind::Files
};

struct Script {
    std::vector<ScriptStep> steps;
    std::wstring productCode;  // what a deferred action may read besides its data
};

}  // namespace tessalinesim
