/*
 * Compares a package's custom actions and their sequence rows with the recipe and adds what
 * differs to the findings; the package is only read. CheckCustomActions looks up each recipe
 * action, then searches the package's own actions for script actions whose name gets no data.
 * CheckSequence runs a SequenceChecker over the same recipe, testing presence, then placement,
 * then condition. Both get the scan action's name from ScanActionName, while the other actions are
 * looked up by their recipe names. An action missing from the CustomAction table is reported by
 * the first check and skipped by the second, so a full report needs both.
 */
#include "CheckActions.h"

#include <cwchar>

#include "Recipe.h"
#include "SameCondition.h"
#include "module/LinkListWriter.h"
#include "platform/posix/FormatAndCondition.h"
#include "tools/package/CustomActionKind.h"

namespace tessaline {
namespace {

using package::CustomAction;
using package::CustomActionKind;

const wchar_t* const kCustomAction = L"CustomAction";
const wchar_t* const kSequence = L"InstallExecuteSequence";

// The type bits that decide how the installer runs a DLL action.
constexpr long kKindBits = package::kBaseTypeMask | package::kRollback | package::kCommit |
                           package::kInScript | package::kNoImpersonation;

std::wstring Number(long value) {
    return std::to_wstring(value);
}

// Accepts a decimal number that fills the whole text. The test for empty text is needed because
// wcstol then stops at the terminator, which would pass for a complete number. `type` is written
// even on failure: "12x" leaves 12 there and answers false.
bool ReadType(const std::wstring& text, long& type) {
    wchar_t* end = nullptr;
    type = std::wcstol(text.c_str(), &end, 10);
    return !text.empty() && *end == L'\0';
}

// "deferred, no impersonation" and the like.
std::wstring DescribeType(long type) {
    if ((type & package::kBaseTypeMask) != package::kDllInBinary)
        return L"not a DLL in the Binary table";
    if (!(type & package::kInScript))
        return L"immediate";
    std::wstring kind = L"deferred";
    // Both bits together must be tested first, or the pair would be described as a plain rollback
    // and hide what is wrong with the type.
    if ((type & package::kRollback) && (type & package::kCommit))
        kind = L"rollback and commit at once";
    else if (type & package::kRollback)
        kind = L"rollback";
    else if (type & package::kCommit)
        kind = L"commit";
    return kind + ((type & package::kNoImpersonation) ? L", no impersonation" : L", impersonated");
}

bool IsPublishedName(const std::wstring& name) {
    for (const wchar_t* published : actions::PublishedProperties())
        if (name == published)
            return true;
    return false;
}

// Checks one recipe action under `name`, the name it has in this package. A missing row ends the
// check, as there is nothing more to compare; otherwise target, type and source are tested
// independently, so one row can yield TSL002, TSL003 and TSL004 together.
void CheckAction(const PackageView& package, const RecipeAction& recipe, const std::wstring& name,
                 Findings& findings) {
    const auto found = package.customActions.find(name);
    const std::wstring expected = Number(recipe.type) + L" (" + DescribeType(recipe.type) + L")";
    if (found == package.customActions.end()) {
        const std::wstring fix = L"run tessaline add, or add the row " + name + L", type " +
                                 Number(recipe.type) + L", source " + kBinaryName + L", target " +
                                 recipe.entryPoint;
        // A recipe action with a `withoutIt` text may be left out at the cost that text describes,
        // hence a warning; without such a text the action is required.
        if (recipe.withoutIt)
            findings.Warning("TSL001", kCustomAction, name,
                             name + L" is missing: " + recipe.withoutIt, fix);
        else
            findings.Error("TSL001", kCustomAction, name, name + L" is missing", fix);
        return;
    }
    const CustomAction& action = found->second;
    if (action.target != recipe.entryPoint)
        findings.Error("TSL002", kCustomAction, name,
                       name + L" calls '" + action.target + L"', not " + recipe.entryPoint,
                       L"set its Target to " + std::wstring(recipe.entryPoint));
    long type = 0;
    const bool numeric = ReadType(action.type, type);
    // Only the bits in kKindBits are compared, so a type that differs from the recipe's in other
    // bits passes. Text that is not a number fails whatever value ReadType left in `type`.
    if (!numeric || (type & kKindBits) != (recipe.type & kKindBits))
        findings.Error("TSL003", kCustomAction, name,
                       name + L" has type " + action.type + L" (" +
                           (numeric ? DescribeType(type) : L"not a number") + L"); it must be " +
                           expected,
                       L"set its Type to " + Number(recipe.type));
    // The row need not be called kBinaryName: a DLL stored under another name passes as long as
    // that Binary row exists. What the row holds is not looked at here.
    if (!package.binaries.count(action.source))
        findings.Error("TSL004", kCustomAction, name,
                       name + L" takes its DLL from the Binary row '" + action.source +
                           L"', which the package does not have",
                       L"set its Source to " + std::wstring(kBinaryName) +
                           L" and add the DLL under that name (tessaline add does)");
}

// The callers read 3 as a condition that does not parse and 0 as false; every other answer counts
// as the action running. `properties` is taken by value, so a caller can pass a modified copy
// without touching the package's own map.
int Evaluate(const std::wstring& condition, standin::PropertyMap properties) {
    return standin::EvaluateCondition(condition, standin::LookupIn(std::move(properties)));
}

// Checks the sequence rows of the recipe's actions in one package. It keeps references to the
// package view and the findings, so both must outlive it.
class SequenceChecker {
public:
    SequenceChecker(const PackageView& package, Findings& findings)
        : package_(package), findings_(findings), scan_(ScanActionName(package)) {}

    // Without the table there is one finding for the package instead of one for each action.
    // Otherwise an action must have a custom action row and a sequence number before its placement
    // and condition are checked; those two checks are independent, and one action can fail both.
    void Check() {
        if (!package_.hasSequence) {
            findings_.Error("TSL010", kSequence, L"",
                            L"the package has no InstallExecuteSequence table",
                            L"build the package with its standard sequence, then run tessaline "
                            L"add");
            return;
        }
        for (const RecipeAction& recipe : RecipeActions()) {
            const std::wstring name = IsScan(recipe) ? scan_ : recipe.name;
            if (!package_.customActions.count(name))
                continue;  // reported with the custom actions
            const long number = package_.SequenceOf(name);
            // SequenceOf answers 0 for an action without a row. Leaving here also protects
            // CheckCondition, which dereferences the row it looks up.
            if (number == 0) {
                findings_.Error("TSL010", kSequence, name,
                                name + L" is not in InstallExecuteSequence: it never runs",
                                L"sequence it " + Placement(recipe) + L" (tessaline add does)");
                continue;
            }
            if (IsScan(recipe))
                CheckScanPlacement(recipe, number);
            else
                CheckPlacement(recipe, name, number);
            CheckCondition(recipe, name);
        }
    }

private:
    // Builds a string so that the characters are compared; comparing the two pointers would not
    // tell whether the names are equal.
    static bool IsScan(const RecipeAction& recipe) {
        return std::wstring(recipe.name) == L"ScanTable";
    }

    static std::wstring Placement(const RecipeAction& recipe) {
        return std::wstring(recipe.side == Side::After ? L"right after " : L"right before ") +
               recipe.anchor;
    }

    // Names an action with its number for the messages: ScanTable at 1450 becomes "ScanTable
    // (1450)". An absent action would show as "(0)", which is why callers print the bare name of
    // an anchor that is not in the sequence.
    std::wstring At(const std::wstring& action) const {
        return action + L" (" + Number(package_.SequenceOf(action)) + L")";
    }

    // Two separate faults are looked for: the scan standing at or before its anchor, or the anchor
    // being absent, and the scan standing after a deferred action that needs its list. A scan may
    // be correctly after its anchor and still come too late for the second.
    void CheckScanPlacement(const RecipeAction& recipe, long number) {
        const long anchor = package_.SequenceOf(recipe.anchor);
        if (anchor == 0 || number <= anchor) {
            findings_.Error("TSL011", kSequence, scan_,
                            At(scan_) + L" is not after " +
                                (anchor ? At(recipe.anchor) : std::wstring(recipe.anchor)) + L": " +
                                recipe.why,
                            L"sequence it " + Placement(recipe));
        }
        // Each deferred action ahead of the scan gets its own finding. With the scan at 4100,
        // CreateSymbolicLinks at 4050 is reported, while an action at 4150 is not. Only the scan
        // can go by another name, so the others are looked up by recipe name.
        for (const RecipeAction& other : RecipeActions()) {
            const long otherNumber = package_.SequenceOf(other.name);
            if (!IsScan(other) && otherNumber != 0 && otherNumber < number)
                findings_.Error("TSL012", kSequence, scan_,
                                At(scan_) + L" comes after " + At(other.name) +
                                    L": the installer writes a deferred action's data into the "
                                    L"script when the sequence reaches it, before ScanTable "
                                    L"has made the list",
                                L"sequence " + scan_ + L" " + Placement(recipe));
        }
    }

    // The anchor `recipe` stands against in this package.
    const wchar_t* AnchorOf(const RecipeAction& recipe) const {
        // AnchorIn chooses among the recipe's anchors by asking which are sequenced here. When it
        // finds none, the recipe's own anchor is returned so that messages still have a name to
        // show; its number is then 0, and BesideAnchor answers false.
        const wchar_t* anchor = AnchorIn(
            recipe, [this](const wchar_t* name) { return package_.SequenceOf(name) != 0; });
        return anchor ? anchor : recipe.anchor;
    }

    // Whether `number` stands where the recipe puts `recipe` against its anchor.
    bool BesideAnchor(const RecipeAction& recipe, long number) const {
        const long anchor = package_.SequenceOf(AnchorOf(recipe));
        // Being on the right side is enough: with an anchor at 4000 and Side::After, both 4001 and
        // 5800 pass. An equal number fails on either side, as it does not settle which of the two
        // runs first.
        return anchor != 0 && (recipe.side == Side::After ? number > anchor : number < anchor);
    }

    // RemoveSymbolicLinks after every action that takes the package's files
    // and folders away; true when it found one that comes later.
    bool CheckRemovalComesLast(const std::wstring& name, long number) {
        // Stops at the first removal, in list order, that is not before `number`, so an action
        // gets at most one TSL065 even if several removals come later. Removals absent from the
        // sequence are passed over.
        for (const wchar_t* removal : RemovalsOfFilesAndFolders()) {
            const long removalNumber = package_.SequenceOf(removal);
            if (removalNumber == 0 || number > removalNumber)
                continue;
            findings_.Error(
                "TSL065", kSequence, name,
                At(name) + L" comes before " + At(removal) +
                    L": RemoveLinks keeps a directory link whose target folder is "
                    L"still there, and a folder the package made (CreateFolder) "
                    L"goes only then, leaving the link pointing at nothing",
                L"sequence it right after " + std::wstring(removal) + L" (tessaline add does)");
            return true;
        }
        return false;
    }

    // Reports at most one placement fault for an action, the most specific first: a rollback after
    // what it undoes, then RemoveSymbolicLinks before a removal of files, then the wrong side of
    // the anchor, and last a place outside the script.
    void CheckPlacement(const RecipeAction& recipe, const std::wstring& name, long number) {
        if (recipe.undoes) {
            // When the undone action is out of place, that is the fault.
            const long undone = package_.SequenceOf(recipe.undoes);
            // `undoes` must name an action of the recipe, since the entry found for it is
            // dereferenced below.
            const RecipeAction* undoneRecipe = FindRecipeAction(recipe.undoes);
            // Blames the rollback only if the action it undoes stands correctly by its own anchor.
            // With that action well placed at 4050, a rollback at 4060 gets TSL014; if that action
            // is misplaced, the rollback is judged by its own anchor instead. A rollback has to
            // come first because the installer registers it in script order and runs only those it
            // reached before the failure.
            if (undone != 0 && number > undone && BesideAnchor(*undoneRecipe, undone)) {
                findings_.Error("TSL014", kSequence, name,
                                At(name) + L" comes after the action it undoes, " +
                                    At(recipe.undoes) +
                                    L": a failure between the two leaves "
                                    L"the links it should undo",
                                L"sequence it " + Placement(recipe));
                return;
            }
        }
        // Tested before the general anchor rule, so that the message names the removal that comes
        // later and explains what happens to the link.
        if (name == L"RemoveSymbolicLinks" && CheckRemovalComesLast(name, number))
            return;
        const wchar_t* anchorName = AnchorOf(recipe);
        const long anchor = package_.SequenceOf(anchorName);
        const bool placed = BesideAnchor(recipe, number);
        const long first = package_.SequenceOf(L"InstallInitialize");
        const long last = package_.SequenceOf(L"InstallFinalize");
        // The bounds of the script matter only once the anchor rule holds. With InstallInitialize
        // at 1500 and InstallFinalize at 6600, an action at 6700 lies outside. A bound that is
        // absent has number 0 and is not tested.
        if (!placed)
            findings_.Error(
                "TSL013", kSequence, name,
                At(name) + (recipe.side == Side::After ? L" is not after " : L" is not before ") +
                    (anchor ? At(anchorName) : std::wstring(anchorName)) + L": " + recipe.why,
                L"sequence it " + Placement(recipe));
        else if ((first && number < first) || (last && number > last))
            findings_.Error("TSL013", kSequence, name,
                            At(name) + L" lies outside the script, between " +
                                At(L"InstallInitialize") + L" and " + At(L"InstallFinalize") +
                                L": the installer refuses a deferred action there",
                            L"sequence it " + Placement(recipe));
    }

    // Late: after the new product is installed, so its removal of the old
    // product runs with the new links already in place.
    bool RemoveExistingProductsIsLate() const {
        const long removal = package_.SequenceOf(L"RemoveExistingProducts");
        if (removal == 0)
            return false;
        // Following any one of these is enough, since each of them runs the script gathered so
        // far. With InstallExecute at 6500 and RemoveExistingProducts at 6550 the removal is late,
        // even though InstallFinalize comes after it at 6600.
        for (const wchar_t* action :
             {L"InstallExecute", L"InstallExecuteAgain", L"InstallFinalize"}) {
            const long number = package_.SequenceOf(action);
            if (number != 0 && removal > number)
                return true;
        }
        return false;
    }

    // Reports at most one fault in a condition, the gravest first. Whether it parses is settled
    // before anything else, because the later tests rely on a true or false answer.
    void CheckCondition(const RecipeAction& recipe, const std::wstring& name) {
        const std::wstring& condition = package_.SequenceRowOf(name)->condition;
        // An empty property map will do here: whether a condition parses does not depend on the
        // values of its properties.
        if (Evaluate(condition, {}) == 3) {
            findings_.Error("TSL015", kSequence, name,
                            L"the condition of " + name + L" does not parse: \"" + condition +
                                L"\"; the installer stops there",
                            FixCondition(recipe));
            return;
        }
        if (IsScan(recipe)) {
            CheckScanRunsAlways(recipe, condition);
            return;
        }
        // Models how the old product sees its own removal during an upgrade, on top of the
        // properties the package sets. The condition REMOVE="ALL" is true in this state, whereas
        // REMOVE="ALL" AND NOT UPGRADINGPRODUCTCODE is false and keeps the action out of it.
        standin::PropertyMap upgradeRemoval = package_.properties;
        upgradeRemoval[L"Installed"] = L"1";
        upgradeRemoval[L"REMOVE"] = L"ALL";
        upgradeRemoval[L"UPGRADINGPRODUCTCODE"] = L"{00000000-0000-0000-0000-000000000000}";
        // RemoveSymbolicLinks and its rollback.
        const bool removal = std::wstring(recipe.name).rfind(L"RemoveSymbolicLinks", 0) == 0;
        // An early RemoveExistingProducts is no problem, as the old links then go before the new
        // ones are made. Anything but false counts as running.
        if (removal && RemoveExistingProductsIsLate() && Evaluate(condition, upgradeRemoval) != 0) {
            findings_.Error("TSL017", kSequence, name,
                            L"RemoveExistingProducts " + At(L"RemoveExistingProducts") +
                                L" runs after the new product is installed, and " + name +
                                L" also runs in that removal of the old product: it would "
                                L"remove the links the new product has just made",
                            FixCondition(recipe));
            return;
        }
        // A different condition may still suit the package, so this is a warning, and it is
        // reached only when the tests above found no error.
        if (!SameCondition(condition, recipe.condition))
            findings_.Warning("TSL018", kSequence, name,
                              L"the condition of " + name + L" is \"" + condition +
                                  L"\", not the recipe's \"" + recipe.condition + L"\"",
                              FixCondition(recipe));
    }

    // Tries the condition in three kinds of run and reports the first in which it is false. NOT
    // Installed holds in a first installation but fails in a repair, so the repair is the one
    // named. Conditions that do not parse were turned away by CheckCondition.
    void CheckScanRunsAlways(const RecipeAction& recipe, const std::wstring& condition) {
        const struct {
            const wchar_t* pass;
            standin::PropertyMap mode;
        } passes[] = {
            {L"a first installation", {}},
            {L"a repair", {{L"Installed", L"1"}, {L"REINSTALL", L"ALL"}}},
            {L"a removal", {{L"Installed", L"1"}, {L"REMOVE", L"ALL"}}},
        };
        for (const auto& pass : passes) {
            // Each pass starts from a fresh copy of the package's properties; a shared map would
            // carry REINSTALL from the repair into the removal.
            standin::PropertyMap properties = package_.properties;
            for (const auto& property : pass.mode)
                properties[property.first] = property.second;
            if (Evaluate(condition, properties) == 0) {
                findings_.Error("TSL016", kSequence, scan_,
                                L"the condition of " + scan_ + L" (\"" + condition +
                                    L"\") is false in " + pass.pass +
                                    L": the deferred actions of that pass get no list",
                                FixCondition(recipe));
                return;
            }
        }
        // A condition that held in all three passes can still be false in one not tried here, so
        // it is worth a warning.
        if (!condition.empty())
            findings_.Warning("TSL018", kSequence, scan_,
                              L"the condition of " + scan_ + L" is \"" + condition +
                                  L"\"; the recipe gives it none, as it must run on every pass",
                              FixCondition(recipe));
    }

    // An empty recipe condition means the action should have none, so the advice is to remove it.
    // The recipe must give an empty string for this, not a null pointer, as the first character is
    // read.
    static std::wstring FixCondition(const RecipeAction& recipe) {
        return *recipe.condition ? L"set the condition to " + std::wstring(recipe.condition)
                                 : std::wstring(L"remove the condition");
    }

    const PackageView& package_;
    Findings& findings_;
    // The scan action's name in this package, looked up once so that every check and message uses
    // the same one.
    const std::wstring scan_;
};

}  // namespace

// Goes both ways: from the recipe to the package for what is missing or wrong, then from the
// package to the recipe for script actions the library would leave without data.
void CheckCustomActions(const PackageView& package, Findings& findings) {
    for (const RecipeAction& recipe : RecipeActions()) {
        const bool scan = std::wstring(recipe.name) == L"ScanTable";
        CheckAction(package, recipe, scan ? ScanActionName(package) : recipe.name, findings);
    }
    for (const auto& action : package.customActions) {
        const CustomActionKind kind =
            package::ClassifyCustomAction(action.second.type, action.second.target);
        const bool script = kind == CustomActionKind::Deferred ||
                            kind == CustomActionKind::Rollback || kind == CustomActionKind::Commit;
        // A deferred action reads its data from CustomActionData, which the installer fills from
        // the property with the action's own name. An action called MyLinks therefore gets nothing
        // from a list published as CreateSymbolicLinks, even if its target and type are right.
        // Actions that do not run in the script are not concerned.
        if (script && !IsPublishedName(action.first))
            findings.Error("TSL005", kCustomAction, action.first,
                           action.first + L" runs " + action.second.target +
                               L" in the script, but ScanTable writes no property of that name: "
                               L"it always logs \"No input data. Ignore.\"",
                           L"name it after one of the seven properties ScanTable writes "
                           L"(CreateSymbolicLinks...), or remove it");
    }
}

void CheckSequence(const PackageView& package, Findings& findings) {
    SequenceChecker(package, findings).Check();
}

}  // namespace tessaline
