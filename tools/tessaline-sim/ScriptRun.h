// Performs a script written by the walk: each deferred action and file action
// in its place, then either the commit actions or, for a rollback, the
// rollback actions and the undoing of the file actions, all in reverse order
// of their places in the script.
#pragma once

#include <string>

#include "FileActions.h"
#include "RunFolder.h"
#include "RunReport.h"
#include "Script.h"

namespace tessalinesim {

class ScriptRun {
public:
    // `packagePath` locates the cabinets of the package.
    ScriptRun(const std::string& packagePath, RunReport& report);

    void Run(const Script& script, bool rollback);

private:
    void RunCustomAction(const ScriptStep& step, const std::wstring& productCode);

    RunReport& report_;
    RunFolder folder_;
    FileActions files_;
};

}  // namespace tessalinesim
