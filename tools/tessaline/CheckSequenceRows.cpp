/*
 * Finds rows of the package's sequence that name an action nothing defines. Each row's action name
 * is looked up in up to three places in turn: the fixed set of Windows Installer names below, the
 * package's own custom actions, and the recipe's actions through FindRecipeAction. The first match
 * ends the work for that row, and a name that none of them knows becomes one TSL064 error. The
 * package is only read, and the outcome leaves solely through the findings, so nothing here stops
 * the caller from going on to other checks.
 */
#include "CheckSequenceRows.h"

#include <set>

#include "Recipe.h"

namespace tessaline {
namespace {

// "Standard Actions Reference" (Windows Installer), with the top-level
// actions a sequence may name.
const std::set<std::wstring>& StandardActions() {
    // Built once, on the first call, and then shared by later lookups. Names are compared as whole
    // strings with case counted, as Windows Installer does with action names, so InstallFiles is
    // found while installfiles is not. The set sorts its entries itself, so their order here has
    // no effect and a name listed twice would do no harm. A standard action left out of the list
    // would turn a correct package into one with a TSL064 error, unless the package happens to
    // have a custom action of that name. A name added by mistake would hide a row that has lost
    // its action.
    static const std::set<std::wstring> actions = {L"ADMIN",
                                                   L"ADVERTISE",
                                                   L"AllocateRegistrySpace",
                                                   L"AppSearch",
                                                   L"BindImage",
                                                   L"CCPSearch",
                                                   L"CostFinalize",
                                                   L"CostInitialize",
                                                   L"CreateFolders",
                                                   L"CreateShortcuts",
                                                   L"DeleteServices",
                                                   L"DisableRollback",
                                                   L"DuplicateFiles",
                                                   L"ExecuteAction",
                                                   L"FileCost",
                                                   L"FindRelatedProducts",
                                                   L"ForceReboot",
                                                   L"INSTALL",
                                                   L"InstallAdminPackage",
                                                   L"InstallExecute",
                                                   L"InstallExecuteAgain",
                                                   L"InstallFiles",
                                                   L"InstallFinalize",
                                                   L"InstallInitialize",
                                                   L"InstallODBC",
                                                   L"InstallServices",
                                                   L"InstallSFPCatalogFile",
                                                   L"InstallValidate",
                                                   L"IsolateComponents",
                                                   L"LaunchConditions",
                                                   L"MigrateFeatureStates",
                                                   L"MoveFiles",
                                                   L"MsiConfigureServices",
                                                   L"MsiPublishAssemblies",
                                                   L"MsiUnpublishAssemblies",
                                                   L"PatchFiles",
                                                   L"ProcessComponents",
                                                   L"PublishComponents",
                                                   L"PublishFeatures",
                                                   L"PublishProduct",
                                                   L"RegisterClassInfo",
                                                   L"RegisterComPlus",
                                                   L"RegisterExtensionInfo",
                                                   L"RegisterFonts",
                                                   L"RegisterMIMEInfo",
                                                   L"RegisterProduct",
                                                   L"RegisterProgIdInfo",
                                                   L"RegisterTypeLibraries",
                                                   L"RegisterUser",
                                                   L"RemoveDuplicateFiles",
                                                   L"RemoveEnvironmentStrings",
                                                   L"RemoveExistingProducts",
                                                   L"RemoveFiles",
                                                   L"RemoveFolders",
                                                   L"RemoveIniValues",
                                                   L"RemoveODBC",
                                                   L"RemoveRegistryValues",
                                                   L"RemoveShortcuts",
                                                   L"ResolveSource",
                                                   L"RMCCPSearch",
                                                   L"ScheduleReboot",
                                                   L"SelfRegModules",
                                                   L"SelfUnregModules",
                                                   L"SEQUENCE",
                                                   L"SetODBCFolders",
                                                   L"StartServices",
                                                   L"StopServices",
                                                   L"UnpublishComponents",
                                                   L"UnpublishFeatures",
                                                   L"UnpublishProduct",
                                                   L"UnregisterClassInfo",
                                                   L"UnregisterComPlus",
                                                   L"UnregisterExtensionInfo",
                                                   L"UnregisterFonts",
                                                   L"UnregisterMIMEInfo",
                                                   L"UnregisterProgIdInfo",
                                                   L"UnregisterTypeLibraries",
                                                   L"ValidateProductID",
                                                   L"WriteEnvironmentStrings",
                                                   L"WriteIniValues",
                                                   L"WriteRegistryValues"};
    // The reference stays valid after the return because the set has static storage, so callers
    // can look names up without copying some eighty strings for each row.
    return actions;
}

}  // namespace

// Works on names alone: neither a row's condition nor its place in the order is looked at, so a
// row whose condition never holds is reported like the others. Take a sequence with CostFinalize,
// SetFoo and SetBar, where CustomAction holds only SetFoo. CostFinalize is found in the standard
// set and SetFoo among the custom actions, while SetBar falls through to the error. A package with
// no sequence rows yields no finding.
void CheckSequenceRows(const PackageView& package, Findings& findings) {
    // Rows are judged independently and the loop does not stop at the first bad one. When a whole
    // CustomAction table has been replaced, the author therefore sees all the orphaned names in
    // one run, in the order package.sequence holds them.
    for (const package::SequenceRow& row : package.sequence) {
        // The recipe's own actions have their finding (TSL001).
        if (StandardActions().count(row.action) || package.customActions.count(row.action) ||
            FindRecipeAction(row.action))
            continue;
        // The sequence number goes into the message in brackets, so that SetBar at 1010 reads
        // "SetBar (1010) is neither a standard action nor a row of CustomAction". The action name
        // is also passed by itself as the row's key. This is an error, not a warning, because the
        // row refers to something that does not exist. The fix offers two ways out, since the
        // names alone do not tell whether the action was lost or the sequence row is a leftover.
        findings.Error("TSL064", L"InstallExecuteSequence", row.action,
                       row.action + L" (" + std::to_wstring(row.sequence) +
                           L") is neither a standard action nor a row of CustomAction: the "
                           L"installer cannot run it, and validators reject it (ICE27); its "
                           L"custom action may have been lost with a CustomAction table "
                           L"imported whole",
                       L"add its CustomAction row back (append rows to an IDT file, do not "
                       L"replace the table), or remove the sequence row");
    }
}

}  // namespace tessaline
