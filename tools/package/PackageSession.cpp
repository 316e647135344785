#include "PackageSession.h"

#include <set>

#include "DirectoryResolver.h"
#include "PackageQuery.h"
#include "PackageTables.h"
#include "SessionProperties.h"
#include "StandardFolders.h"

namespace package {

InstallContext SetPackageProperties(MSIHANDLE database, MSIHANDLE session, Mode mode,
                                    const PropertyList& properties,
                                    const InstallerSettings& installer) {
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

    std::set<std::wstring> given;
    for (const auto& property : properties) {
        SetProperty(session, property.first, property.second);
        given.insert(property.first);
    }

    const bool choosesPrograms = GetProperty(session, L"ALLUSERS") == L"2";
    const InstallContext context = ResolveAllUsers(session, installer.windows);
    SetInstallerProperties(session, installer, context, given);

    // The installer knows these from the start; the Directory table waits
    // for CostFinalize.
    FolderContext folders;
    folders.x64Windows = installer.windows.x64;
    folders.perMachine = context == InstallContext::PerMachine;
    folders.perUserPrograms = !folders.perMachine && choosesPrograms;
    for (const StandardFolder& folder : StandardFolders(folders))
        if (GetProperty(session, folder.property).empty())
            SetProperty(session, folder.property, folder.path);
    return context;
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
