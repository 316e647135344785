// Which Tessaline.dll goes into a package: the one for the platform its
// summary information names, found where setup puts the product.
#pragma once

#include <string>
#include <vector>

namespace tessaline {

enum class PackagePlatform { Unknown, X86, X64 };

// The platform of a summary Template such as "Intel;1033" (X86) or
// "x64;1033" and "AMD64;1033" (X64); Unknown for any other or none.
PackagePlatform PlatformOfTemplate(const std::wstring& templateText);

// "x86" or "x64"; the folder of dist/ that holds the DLL.
std::string PlatformName(PackagePlatform platform);

// Where to look for the DLL of `platform`, in order, for a command that
// lives in `commandDirectory`: beside it as setup lays out dist/ (bin/ and
// x86/ or x64/ side by side), then in the build tree (build/linux/tools/
// tessaline/ beside build/win32/module/ or build/win64/module/).
std::vector<std::string> DllCandidates(PackagePlatform platform,
                                       const std::string& commandDirectory);

}  // namespace tessaline
