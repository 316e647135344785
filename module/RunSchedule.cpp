#include "module/RunSchedule.h"

#include "linkops/PathHelpers.h"
#include "linkops/SplitString.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "sources/stdInstallLib/Property.h"
#include "sources/stdInstallLib/Record.h"

namespace actions {

namespace {

// The installer's standard folder properties, as the installing user has
// them: the removal of a link never takes one away, even left empty.
const wchar_t* const StandardFolderProperties[] = {
    L"AdminToolsFolder",   L"AppDataFolder",        L"CommonAppDataFolder", L"CommonFiles64Folder",
    L"CommonFilesFolder",  L"DesktopFolder",        L"FavoritesFolder",     L"FontsFolder",
    L"LocalAppDataFolder", L"MyPicturesFolder",     L"NetHoodFolder",       L"PersonalFolder",
    L"PrintHoodFolder",    L"ProgramFiles64Folder", L"ProgramFilesFolder",  L"ProgramMenuFolder",
    L"RecentFolder",       L"SendToFolder",         L"StartMenuFolder",     L"StartupFolder",
    L"System16Folder",     L"System64Folder",       L"SystemFolder",        L"TempFolder",
    L"TemplateFolder",     L"WindowsFolder",
};

// The custom action's type bits: deferred (in the script), and run only at
// the commit or only at the rollback.
constexpr unsigned InScript = 0x400;
constexpr unsigned Commit = 0x200;
constexpr unsigned Rollback = 0x100;

wchar_t HexDigit(unsigned value) {
    return L"0123456789ABCDEF"[value & 0xF];
}

void AppendHex(std::wstring& text, unsigned long value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += HexDigit(static_cast<unsigned>(value >> shift));
}

// A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; empty when none
// can be had.
std::wstring NewRunKey() {
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        return std::wstring();
    std::wstring key = L"{";
    AppendHex(key, guid.Data1, 8);
    key += L'-';
    AppendHex(key, guid.Data2, 4);
    key += L'-';
    AppendHex(key, guid.Data3, 4);
    key += L'-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            key += L'-';
        AppendHex(key, guid.Data4[i], 2);
    }
    return key + L"}";
}

// The text of the fields of each row `query` yields (at most `most`). A
// package without the table yields none: nothing is reported, since this is
// a lookup, not a failure.
std::vector<std::vector<std::wstring>> LookUpRows(const msistd::CDatabase& database,
                                                  const std::wstring& query, UINT fields,
                                                  size_t most) {
    std::vector<std::vector<std::wstring>> rows;
    MSIHANDLE handle = 0;
    if (MsiDatabaseOpenViewW(database.MsiHandle(), query.c_str(), &handle) != ERROR_SUCCESS)
        return rows;
    const msistd::CMSIHANDLE view(handle, true);
    if (MsiViewExecute(view.MsiHandle(), 0) != ERROR_SUCCESS)
        return rows;
    for (MSIHANDLE row = 0;
         rows.size() < most && MsiViewFetch(view.MsiHandle(), &row) == ERROR_SUCCESS; row = 0) {
        const msistd::CRecord record(row);
        std::vector<std::wstring> values;
        for (UINT field = 1; field <= fields; ++field)
            values.push_back(record.Field(field).Value());
        rows.push_back(std::move(values));
    }
    return rows;
}

// The one text field of the first row `query` yields; false when it yields
// none.
bool LookUp(const msistd::CDatabase& database, const std::wstring& query, std::wstring& value) {
    const auto rows = LookUpRows(database, query, 1, 1);
    if (rows.empty())
        return false;
    value = rows.front().front();
    return true;
}

// Whether the package runs the commit action: a deferred commit action of
// that name, sequenced, its condition true or empty.
bool CommitActionRuns(const msistd::CSession& session, const msistd::CDatabase& database) {
    std::wstring type;
    std::wstring condition;
    const std::wstring action = CommitActionName;
    if (!LookUp(database, L"SELECT `Type` FROM `CustomAction` WHERE `Action` = '" + action + L"'",
                type) ||
        !LookUp(
            database,
            L"SELECT `Condition` FROM `InstallExecuteSequence` WHERE `Action` = '" + action + L"'",
            condition))
        return false;
    const unsigned bits = static_cast<unsigned>(std::wcstoul(type.c_str(), nullptr, 10));
    if ((bits & (InScript | Commit | Rollback)) != (InScript | Commit))
        return false;
    const MSICONDITION result = MsiEvaluateConditionW(session.MsiHandle(), condition.c_str());
    return result == MSICONDITION_TRUE || result == MSICONDITION_NONE;
}

// The products this installation replaces: those FindRelatedProducts found
// and put in the action property of an Upgrade row that does more than
// detect (msidbUpgradeAttributesOnlyDetect, 2, clear), which
// RemoveExistingProducts removes.
std::vector<std::wstring> ReplacedProducts(const msistd::CSession& session,
                                           const msistd::CDatabase& database) {
    constexpr unsigned OnlyDetect = 2;
    constexpr size_t MostRows = 256;
    std::vector<std::wstring> products;
    for (const auto& row : LookUpRows(
             database, L"SELECT `ActionProperty`, `Attributes` FROM `Upgrade`", 2, MostRows)) {
        if (std::wcstoul(row[1].c_str(), nullptr, 10) & OnlyDetect)
            continue;
        for (const std::wstring& product :
             linkops::SplitString(session.Property(row[0]).Value(), L";"))
            if (IsGuidText(product))
                products.push_back(product);
    }
    return products;
}

std::wstring GuidProperty(const msistd::CSession& session, const wchar_t* name) {
    const std::wstring value = session.Property(name).Value();
    return IsGuidText(value) ? value : std::wstring();
}

// The standard folders on the way to one of `linkPaths`.
std::vector<std::wstring> StandardFoldersAbove(const msistd::CSession& session,
                                               const std::vector<std::wstring>& linkPaths) {
    std::vector<std::wstring> folders;
    for (const wchar_t* name : StandardFolderProperties) {
        const std::wstring folder = session.Property(name).Value();
        if (folder.empty())
            continue;
        for (const std::wstring& link : linkPaths) {
            if (linkops::IsBelow(link, folder)) {
                folders.push_back(folder);
                break;
            }
        }
    }
    return folders;
}

}  // namespace

RunSettings ScheduledRunSettings(const msistd::CSession& session, const msistd::CDatabase& database,
                                 const std::vector<std::wstring>& linkPaths) {
    RunSettings settings;
    settings.runKey = NewRunKey();
    if (settings.runKey.empty())
        session.Log(
            L"Error: Can not make a key for this run: the links it changes can not be "
            L"rolled back");
    settings.productCode = GuidProperty(session, L"ProductCode");
    settings.recordKey = GuidProperty(session, L"UpgradeCode");
    if (settings.recordKey.empty())
        settings.recordKey = settings.productCode;
    settings.rollbackEnabled = MsiGetMode(session.MsiHandle(), MSIRUNMODE_ROLLBACKENABLED) != 0;
    settings.commitScheduled = CommitActionRuns(session, database);
    settings.firstInstallation = MsiGetMode(session.MsiHandle(), MSIRUNMODE_MAINTENANCE) == 0;
    // Both are private to the installer's side of the run, or the package's
    // own: no user sets them on the command line (the guide's section on
    // passes a user starts).
    settings.userSteered = !session.Property(L"RestrictedUserControl").Value().empty() ||
                           !session.Property(L"EnableUserControl").Value().empty();
    settings.replacedProducts = ReplacedProducts(session, database);
    settings.standardFolders = StandardFoldersAbove(session, linkPaths);
    settings.userDataFolder = session.Property(L"LocalAppDataFolder").Value();
    return settings;
}

}  // namespace actions
