/*
 * Reads ALLUSERS, and MSIINSTALLPERUSER where it matters, and warns when the package installs per
 * user or lets the user choose to.
 */
#include "CheckInstallContext.h"

namespace tessaline {

void CheckInstallContext(const PackageView& package, Findings& findings) {
    // A property that is absent reads as empty, so the two cases are treated alike.
    const auto property = [&package](const wchar_t* name) {
        const auto found = package.properties.find(name);
        return found == package.properties.end() ? std::wstring() : found->second;
    };
    const std::wstring allUsers = property(L"ALLUSERS");
    std::wstring context;
    // The order counts: ALLUSERS 2 with MSIINSTALLPERUSER 1 must be tested before ALLUSERS 2
    // alone, which would match it too. ALLUSERS 1 falls through to the return and yields no
    // finding.
    if (allUsers.empty())
        context = L"installs per user (ALLUSERS is not set)";
    else if (allUsers == L"2" && property(L"MSIINSTALLPERUSER") == L"1")
        context = L"installs per user (ALLUSERS 2 with MSIINSTALLPERUSER 1)";
    else if (allUsers == L"2")
        context = L"lets the user choose a per-user installation (ALLUSERS 2)";
    else
        return;
    findings.Warning("TSL063", L"Property", L"ALLUSERS",
                     L"the package " + context +
                         L": in a per-user installation the deferred actions run as the user, "
                         L"who as a rule lacks the privilege to make symbolic links, and every "
                         L"link fails (\"A required privilege is not held by the client.\")",
                     L"install per machine (ALLUSERS 1; WiX: InstallScope=\"perMachine\"), "
                     L"or read the guide's section on per-user packages");
}

}  // namespace tessaline
