/*
 * Fills a session with properties in layers, where a later write replaces an earlier one. The
 * order therefore decides which source wins: table, mode, caller, then the installer's settings
 * and the standard folders.
 */
#include "PackageSession.h"

#include <cwctype>
#include <set>

#include "PackageQuery.h"
#include "SessionProperties.h"
#include "StandardFolders.h"

namespace package {

bool IsRemoveAll(const std::wstring& remove) {
    std::wstring upper;
    for (const wchar_t c : remove)
        upper += static_cast<wchar_t>(std::towupper(c));
    return upper == L"ALL";
}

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
    // A name given twice ends with its last value, and a REMOVE given here replaces the mode's
    // ALL. `given` tells SetInstallerProperties which names came from the caller.
    for (const auto& property : properties) {
        SetProperty(session, property.first, property.second);
        given.insert(property.first);
    }

    // Read before ResolveAllUsers, which gets the same session and can change ALLUSERS.
    const bool choosesPrograms = GetProperty(session, L"ALLUSERS") == L"2";
    const InstallContext context = ResolveAllUsers(session, installer.windows);
    SetInstallerProperties(session, installer, context, given);

    // The installer knows these from the start; the Directory table waits
    // for CostFinalize.
    FolderContext folders;
    folders.x64Windows = installer.windows.x64;
    folders.perMachine = context == InstallContext::PerMachine;
    folders.perUserPrograms = !folders.perMachine && choosesPrograms;
    // Only empty folder properties are filled, so a path set by the Property table or the caller
    // stays.
    for (const StandardFolder& folder : StandardFolders(folders))
        if (GetProperty(session, folder.property).empty())
            SetProperty(session, folder.property, folder.path);
    return context;
}

}  // namespace package
