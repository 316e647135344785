/*
 * Works out what a pass started by an ordinary user may take from the command line, and marks its
 * session. PropertiesTheUserPasses reads the package's Property table, so it needs no session;
 * MarkStartedByUser reads the session's own properties instead.
 */
#include "StartedByUser.h"

#include "tools/package/PackageQuery.h"
#include "tools/package/SessionProperties.h"
#include "tools/package/UserSetProperties.h"

namespace tessalinesim {
namespace {

// A property the table lacks and one with an empty value both come back empty. `name` becomes part
// of the SQL text, so it must hold no apostrophe.
std::wstring PackageProperty(MSIHANDLE database, const std::wstring& name) {
    std::vector<package::Row> rows;
    package::ReadRows(database,
                      L"SELECT `Value` FROM `Property` WHERE `Property` = '" + name + L"'", rows);
    return rows.empty() ? std::wstring() : package::Field(rows.front(), 0);
}

}  // namespace

package::PropertyList PropertiesTheUserPasses(MSIHANDLE database,
                                              const package::PropertyList& given,
                                              std::vector<std::wstring>& dropped) {
    const std::wstring secure = PackageProperty(database, L"SecureCustomProperties");
    const bool enableUserControl = !PackageProperty(database, L"EnableUserControl").empty();
    package::PropertyList passed;
    // Each given property lands in exactly one list, so both keep the given order.
    for (const auto& property : given) {
        if (package::UserMaySet(property.first, secure, enableUserControl))
            passed.push_back(property);
        else
            dropped.push_back(property.first);
    }
    return passed;
}

void MarkStartedByUser(MSIHANDLE session) {
    // Set whenever the list of what the user may pass is restricted.
    if (package::GetProperty(session, L"EnableUserControl").empty())
        package::SetProperty(session, L"RestrictedUserControl", L"1");
}

}  // namespace tessalinesim
