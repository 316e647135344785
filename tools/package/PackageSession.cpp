#include "PackageSession.h"

#include "DirectoryResolver.h"
#include "PackageQuery.h"
#include "PackageTables.h"
#include "SessionProperties.h"
#include "StandardFolders.h"

namespace package {

void SetPackageProperties(MSIHANDLE database, MSIHANDLE session, Mode mode,
                          const PropertyList& properties) {
    std::vector<Row> rows;
    ReadRows(database, L"SELECT `Property`, `Value` FROM `Property`", rows);
    for (const Row& row : rows)
        SetProperty(session, Field(row, 0), Field(row, 1));

    if (mode != Mode::Install)
        SetProperty(session, L"Installed", L"1");
    if (mode == Mode::Uninstall)
        SetProperty(session, L"REMOVE", L"ALL");
    if (mode == Mode::Repair)
        SetProperty(session, L"REINSTALL", L"ALL");

    for (const auto& property : properties)
        SetProperty(session, property.first, property.second);

    // The installer knows these from the start; the Directory table waits
    // for CostFinalize.
    for (const StandardFolder& folder : StandardFolders())
        if (GetProperty(session, folder.property).empty())
            SetProperty(session, folder.property, folder.path);
}

std::vector<std::wstring> ResolveDirectoryProperties(MSIHANDLE database, MSIHANDLE session) {
    const std::vector<DirectoryRow> directories = ReadDirectoryRows(database);
    std::vector<std::wstring> problems;
    const auto property = [session](const std::wstring& name) {
        return GetProperty(session, name);
    };
    for (const ResolvedDirectory& resolved : ResolveDirectories(directories, property, problems))
        SetProperty(session, resolved.directory, resolved.path);
    return problems;
}

}  // namespace package
