/*
 * Walks the package's sequence once, in row order, and sorts each row whose condition holds:
 * InstallerSteps gets the first chance at it, then the file planner, then the custom action table.
 * Immediate actions run on the spot, so what they set in the session is there for later conditions
 * and for the data captured at later rows. The other custom actions and the file actions only
 * become script steps. SetProperties belongs before Walk, since conditions and captured data are
 * read from the same session.
 */
#include "PackageRun.h"

#include <algorithm>
#include <map>

#include "LibraryExport.h"
#include "platform/posix/InstallerStandIn.h"
#include "tools/package/CustomActionKind.h"
#include "tools/package/InstallerSteps.h"
#include "tools/package/PackageSession.h"
#include "tools/package/PackageTables.h"
#include "tools/package/SessionProperties.h"

namespace tessalinesim {

using package::ClassifyCustomAction;
using package::CustomAction;
using package::CustomActionKind;
using package::GetProperty;
using package::SequenceRow;
using package::SetProperty;

PackageRun::PackageRun(MSIHANDLE database, MSIHANDLE session, RunReport& report, bool files)
    : database_(database),
      session_(session),
      report_(report),
      files_(files),
      planner_(database, session, report) {
    // The sink refers to the report itself, not to this object, so the report has to outlive the
    // last log line of the session.
    standin::SetCompactInstallerLogSink(
        session_, [&report](const standin::CompactText& line) { report.LogLine(line); });
}

package::InstallContext PackageRun::SetProperties(
    Mode mode, const std::vector<std::pair<std::wstring, std::wstring>>& properties,
    const package::InstallerSettings& installer) {
    return package::SetPackageProperties(database_, session_, mode, properties, installer);
}

bool PackageRun::ConditionHolds(const std::wstring& action, const std::wstring& condition) {
    // A row without a condition evaluates to MSICONDITION_NONE and runs like a true one. An error
    // counts as false, but it also makes AnythingFailed true for the whole run.
    switch (MsiEvaluateConditionW(session_, condition.c_str())) {
    case MSICONDITION_TRUE:
    case MSICONDITION_NONE:
        return true;
    case MSICONDITION_FALSE:
        return false;
    default:
        // The installer stops an installation here; the simulator goes on.
        report_.ConditionDidNotParse(L"the condition of " + action + L" does not parse (\"" +
                                     condition + L"\"): the action is not run");
        return false;
    }
}

void PackageRun::AddToScript(ScriptStep::Kind kind, const std::wstring& name,
                             const std::wstring& entryPoint, Script& script) {
    // The installer writes the action's CustomActionData into the script now,
    // from the property named after the action.
    ScriptStep step;
    step.kind = kind;
    step.name = name;
    step.entryPoint = entryPoint;
    // Shared with the session, not copied: a link list may be long.
    step.customActionData = standin::SharedProperty(session_, name);
    // A null answer is replaced by an empty text, so a custom action's step carries a pointer that
    // can be read without a check.
    if (!step.customActionData)
        step.customActionData = std::make_shared<const standin::CompactText>();
    script.steps.push_back(std::move(step));
}

Script PackageRun::Walk() {
    Script script;
    std::vector<SequenceRow> sequence;
    if (!package::ReadSequence(database_, sequence))
        report_.Note(L"the package has no InstallExecuteSequence table: nothing to run");
    // Only the name is looked for: a CostFinalize row counts even if its condition turns out
    // false. Without such a row the costing is done here, before the first condition is evaluated.
    const bool costFinalizeSequenced =
        std::any_of(sequence.begin(), sequence.end(),
                    [](const SequenceRow& row) { return row.action == L"CostFinalize"; });
    package::InstallerSteps steps(database_, session_);
    std::vector<std::wstring> notes;
    if (!costFinalizeSequenced)
        steps.Cost(notes);

    const std::map<std::wstring, CustomAction> customActions =
        package::ReadCustomActions(database_);
    std::vector<std::wstring> notRun;  // custom actions the simulator does not perform
    for (const SequenceRow& row : sequence) {
        // Every row's condition, as the installer evaluates them, also of an
        // action the simulator does not perform.
        if (!ConditionHolds(row.action, row.condition))
            continue;
        // A row taken here goes no further, even if a custom action has the same name. The notes
        // are emptied after each row so that none is printed twice.
        const bool taken = steps.Take(row, customActions, notes);
        for (const std::wstring& note : notes)
            report_.Note(note);
        notes.clear();
        if (taken)
            continue;
        FileActionKind fileAction;
        // The row ends here even when file actions are switched off or the planner finds nothing
        // to do. Planning happens at this point of the walk, so paths follow the session as the
        // earlier rows left it.
        if (FileActionNamed(row.action, fileAction)) {
            ScriptStep step;
            step.kind = ScriptStep::Kind::Files;
            step.name = row.action;
            if (files_ && planner_.Plan(fileAction, row.action, step.files))
                script.steps.push_back(std::move(step));
            continue;
        }
        const auto found = customActions.find(row.action);
        if (found == customActions.end())
            continue;  // any other standard action: not performed
        const CustomAction& action = found->second;
        switch (ClassifyCustomAction(action.type, action.target)) {
        case CustomActionKind::Immediate:
            report_.ActionStart(row.action);
            // LibraryExport answers null for an unknown name, so this call depends on Immediate
            // being given only to targets it knows. The return code is not looked at: the walk
            // goes on, and failures are counted from the action's log lines.
            LibraryExport(action.target)(session_);
            report_.ActionEnd(row.action);
            break;
        case CustomActionKind::Deferred:
            // The three scripted kinds share one list in walk order. The property named after the
            // action is read at this row, so an immediate action that fills it has to stand
            // earlier in the sequence.
            AddToScript(ScriptStep::Kind::Deferred, row.action, action.target, script);
            break;
        case CustomActionKind::Rollback:
            AddToScript(ScriptStep::Kind::Rollback, row.action, action.target, script);
            break;
        case CustomActionKind::Commit:
            AddToScript(ScriptStep::Kind::Commit, row.action, action.target, script);
            break;
        default:
            notRun.push_back(row.action + L" (type " + action.type + L")");
            break;
        }
    }
    // One note names them all, joined as "A (type 1), B (type 17)", instead of one note for each
    // row.
    if (!notRun.empty()) {
        std::wstring names;
        for (const std::wstring& name : notRun)
            names += (names.empty() ? L"" : L", ") + name;
        report_.Note(
            L"custom actions not run (the simulator runs the library's exports and "
            L"types 51 and 35 only): " +
            names);
    }
    // Read after the last row, so it is the value the immediate actions left.
    script.productCode = GetProperty(session_, L"ProductCode");
    return script;
}

}  // namespace tessalinesim
