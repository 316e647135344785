/*
 * Looks a property name up in fixed tables and answers why its value can differ between passes, or
 * an empty string. Names in the first table count for every package; the per-user folders count
 * only for a per-machine one. Both tables are built on the first call and only read after that.
 */
#include "PassDependence.h"

#include <map>
#include <set>

namespace tessaline {

std::wstring WhyPassDependent(const std::wstring& name, bool perMachine) {
    // Each reason is a phrase without a subject, ready to follow the property's name. The lookup
    // is case-sensitive, as property names are, hence separate entries for SourceDir and
    // SOURCEDIR.
    static const std::map<std::wstring, std::wstring> byPass = {
        {L"Installed", L"is set on repair and removal only"},
        {L"REMOVE", L"is set on removal only"},
        {L"REINSTALL", L"is set on repair only"},
        {L"REINSTALLMODE", L"is set on repair only"},
        {L"UPGRADINGPRODUCTCODE", L"is set only while a major upgrade removes the product"},
        {L"ADDLOCAL", L"is set by the caller of one pass"},
        {L"ADDSOURCE", L"is set by the caller of one pass"},
        {L"ADDDEFAULT", L"is set by the caller of one pass"},
        {L"Preselected", L"is set by the caller of one pass"},
        {L"ProductState", L"differs once the product is installed"},
        {L"PATCH", L"is set only while a patch is applied"},
        {L"MsiPatchRemovalList", L"is set only while a patch is removed"},
        {L"UILevel", L"depends on how each pass is started"},
        {L"Date", L"is the date of each pass"},
        {L"Time", L"is the time of each pass"},
        {L"OriginalDatabase", L"is the package's path, which differs when the cached copy is used"},
        {L"DATABASE", L"is the package's path, which differs when the cached copy is used"},
        {L"SourceDir", L"is where the package is run from, which differs between passes"},
        {L"SOURCEDIR", L"is where the package is run from, which differs between passes"},
        {L"CURRENTDIRECTORY", L"is the caller's current folder"},
        {L"LogonUser", L"is the user of each pass"},
        {L"USERNAME", L"is the user of each pass"},
        {L"COMPANYNAME", L"is given by the user of each pass"},
        {L"UserSID", L"is the user of each pass"},
        {L"ComputerName", L"is the computer's name, which can change"},
    };
    static const std::set<std::wstring> perUserFolders = {
        L"AppDataFolder",   L"LocalAppDataFolder", L"TempFolder",   L"PersonalFolder",
        L"FavoritesFolder", L"MyPicturesFolder",   L"RecentFolder", L"SendToFolder",
        L"NetHoodFolder",   L"PrintHoodFolder"};
    const auto found = byPass.find(name);
    if (found != byPass.end())
        return found->second;
    // The folder set matters only here: TempFolder gives a reason when `perMachine` is true and an
    // empty string when it is false, since a per-user package is removed by the user who installed
    // it.
    if (perMachine && perUserFolders.count(name))
        return L"is a folder of the user of each pass, and the package installs for all users";
    return std::wstring();
}

}  // namespace tessaline
