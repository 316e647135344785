#include "DllChoice.h"

#include <cstdint>
#include <cwctype>
#include <fstream>

namespace tessaline {

PackagePlatform PlatformOfTemplate(const std::wstring& templateText) {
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
    return platform == PackagePlatform::X64 ? "x64" : "x86";
}

std::vector<std::string> DllCandidates(PackagePlatform platform,
                                       const std::string& commandDirectory) {
    const std::string buildPreset = platform == PackagePlatform::X64 ? "win64" : "win32";
    return {commandDirectory + "/../" + PlatformName(platform) + "/Tessaline.dll",
            commandDirectory + "/../../../" + buildPreset + "/module/Tessaline.dll"};
}

DllMachine ReadDllMachine(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const auto read = [&file](std::streamoff at, void* into, std::streamsize size) {
        file.seekg(at);
        return static_cast<bool>(file.read(static_cast<char*>(into), size));
    };
    // The DOS header's "MZ", at 0x3C the offset of "PE\0\0", then the
    // machine as the first field of the file header.
    char dos[2] = {};
    uint8_t offset[4] = {};
    char signature[4] = {};
    uint8_t machine[2] = {};
    if (!read(0, dos, 2) || dos[0] != 'M' || dos[1] != 'Z' || !read(0x3C, offset, 4))
        return DllMachine::NotADll;
    const std::streamoff pe =
        offset[0] | offset[1] << 8 | offset[2] << 16 | static_cast<std::streamoff>(offset[3]) << 24;
    if (!read(pe, signature, 4) || std::string(signature, 4) != std::string("PE\0\0", 4) ||
        !read(pe + 4, machine, 2))
        return DllMachine::NotADll;
    switch (machine[0] | machine[1] << 8) {
    case 0x014C:
        return DllMachine::X86;
    case 0x8664:
        return DllMachine::X64;
    default:
        return DllMachine::Other;
    }
}

}  // namespace tessaline
