#include "ScanSession.h"

#include <algorithm>
#include <map>

#include "tools/package/CustomActionKind.h"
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
    const auto resolve = [&] {
        for (const std::wstring& line : package::ResolveDirectoryProperties(database, session))
            notes.push_back(line);
    };
    package::SetStandardEnvironment();
    package::SetPackageProperties(database, session, mode, properties, installer);

    std::vector<SequenceRow> sequence;
    package::ReadSequence(database, sequence);
    const bool costFinalizeSequenced =
        std::any_of(sequence.begin(), sequence.end(),
                    [](const SequenceRow& row) { return row.action == L"CostFinalize"; });
    if (timing == DirectoryTiming::First || !costFinalizeSequenced)
        resolve();

    scanSequenced = false;
    const std::map<std::wstring, CustomAction> actions = package::ReadCustomActions(database);
    for (const SequenceRow& row : sequence) {
        if (row.action == L"CostFinalize") {
            resolve();
            continue;
        }
        const auto found = actions.find(row.action);
        if (found == actions.end())
            continue;
        const CustomAction& action = found->second;
        const CustomActionKind kind = package::ClassifyCustomAction(action.type, action.target);
        if (kind == CustomActionKind::Immediate && action.target == L"ScanTable") {
            scanSequenced = true;
            break;
        }
        if (kind != CustomActionKind::SetProperty)
            continue;
        const MSICONDITION holds = MsiEvaluateConditionW(session, row.condition.c_str());
        if (holds == MSICONDITION_ERROR)
            notes.push_back(L"the condition of " + row.action + L" does not parse (\"" +
                            row.condition + L"\"): the action is not run");
        if (holds == MSICONDITION_TRUE || holds == MSICONDITION_NONE)
            package::SetProperty(session, package::FormatText(session, action.source),
                                 package::FormatText(session, action.target));
    }
    return notes;
}

}  // namespace tessaline
