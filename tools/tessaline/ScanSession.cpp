/*
 * Rebuilds in a session the properties a scan would find, by replaying part of the package's
 * sequence. Environment and package properties go in first, then the rows are walked in the order
 * read. Only CostFinalize and the property and directory setters are carried out, each when its
 * condition allows. Problems with conditions are gathered as notes and do not stop the walk.
 */
#include "ScanSession.h"

#include <algorithm>
#include <map>

#include "tools/package/CustomActionKind.h"
#include "tools/package/InstallerSteps.h"
#include "tools/package/PackageTables.h"
#include "tools/package/SessionProperties.h"
#include "tools/package/StandardFolders.h"

namespace tessaline {

using package::CustomAction;
using package::CustomActionKind;
using package::SequenceRow;

std::vector<std::wstring> PrepareScanSession(MSIHANDLE database, MSIHANDLE session,
                                             package::Mode mode,
                                             const package::PropertyList& properties,
                                             DirectoryTiming timing, bool& scanSequenced,
                                             const package::InstallerSettings& installer) {
    std::vector<std::wstring> notes;
    package::SetStandardEnvironment();
    package::SetPackageProperties(database, session, mode, properties, installer);

    std::vector<SequenceRow> sequence;
    package::ReadSequence(database, sequence);
    const bool costFinalizeSequenced =
        std::any_of(sequence.begin(), sequence.end(),
                    [](const SequenceRow& row) { return row.action == L"CostFinalize"; });
    package::InstallerSteps steps(database, session);
    // A sequence without CostFinalize would never reach the costing step in the walk, so it is
    // done up front whatever the timing asked for.
    if (timing == DirectoryTiming::First || !costFinalizeSequenced)
        steps.Cost(notes);

    scanSequenced = false;
    const std::map<std::wstring, CustomAction> actions = package::ReadCustomActions(database);
    for (const SequenceRow& row : sequence) {
        const auto found = actions.find(row.action);
        // Names not in the custom action table count as NotPerformed; CostFinalize still gets past
        // the filter below because it is matched by name.
        const CustomActionKind kind =
            found == actions.end()
                ? CustomActionKind::NotPerformed
                : package::ClassifyCustomAction(found->second.type, found->second.target);
        if (kind == CustomActionKind::Immediate && found->second.target == L"ScanTable") {
            scanSequenced = true;
            // The scan's own condition is not evaluated: the walk ends here even if that condition
            // is false.
            break;
        }
        const bool setter =
            kind == CustomActionKind::SetProperty || kind == CustomActionKind::SetDirectory;
        if (!setter && row.action != L"CostFinalize")
            continue;
        const MSICONDITION holds = package::EvaluateCondition(session, row.condition);
        if (holds == MSICONDITION_ERROR)
            notes.push_back(L"the condition of " + row.action + L" does not parse (\"" +
                            row.condition + L"\"): the action is not run");
        // NONE is the answer for a row with no condition, which therefore runs.
        if (holds == MSICONDITION_TRUE || holds == MSICONDITION_NONE)
            steps.Take(row, actions, notes);
    }
    return notes;
}

}  // namespace tessaline
