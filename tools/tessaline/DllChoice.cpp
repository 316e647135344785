/*
 * Maps the platform part of a package's Template to an enum value, and that value to the paths
 * where the matching DLL is looked for.
 */
#include "DllChoice.h"

#include <cwctype>

namespace tessaline {

PackagePlatform PlatformOfTemplate(const std::wstring& templateText) {
    // Without a ';' find gives npos and substr keeps the whole text, so "x64" reads like
    // "x64;1033".
    std::wstring platform = templateText.substr(0, templateText.find(L';'));
    for (wchar_t& c : platform)
        c = static_cast<wchar_t>(std::towlower(c));
    if (platform == L"intel")
        return PackagePlatform::X86;
    if (platform == L"x64" || platform == L"amd64")
        return PackagePlatform::X64;
    return PackagePlatform::Unknown;
}

std::string PlatformName(PackagePlatform platform) {
    // Unknown takes the x86 name as well, so the result cannot tell the two apart.
    return platform == PackagePlatform::X64 ? "x64" : "x86";
}

std::vector<std::string> DllCandidates(PackagePlatform platform,
                                       const std::string& commandDirectory) {
    const std::string buildPreset = platform == PackagePlatform::X64 ? "win64" : "win32";
    return {commandDirectory + "/../" + PlatformName(platform) + "/Tessaline.dll",
            commandDirectory + "/../../../" + buildPreset + "/module/Tessaline.dll"};
}

}  // namespace tessaline
