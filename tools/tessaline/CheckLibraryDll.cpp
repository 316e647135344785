/*
 * Examines the DLLs that the recipe's actions are taken from: whether each is a DLL at all, fits
 * the package's platform, exports the four actions and is as new as this tool. CheckLibraryDll
 * collects the Binary rows through the actions' Source, reads each stream and parses it into a
 * DllImage that the tests share. Something that is not a DLL ends the tests for that row;
 * otherwise they are independent and can all report.
 */
#include "CheckLibraryDll.h"

#include <set>

#include "DllChoice.h"
#include "DllImage.h"
#include "Recipe.h"
#include "TessalineVersion.h"
#include "platform/posix/WideText.h"
#include "tools/package/PackageStreams.h"
#include "tools/package/PackageSummary.h"

namespace tessaline {
namespace {

const wchar_t* const kBinary = L"Binary";

std::wstring Wide(const std::string& text) {
    return standin::FromUtf8(text);
}

// The Binary rows the recipe's actions take their DLL from.
std::set<std::wstring> LibraryBinaries(const PackageView& package) {
    // A set, because the actions normally share one row, and its DLL should be read and reported
    // once.
    std::set<std::wstring> binaries;
    for (const RecipeAction& recipe : RecipeActions()) {
        const std::wstring name =
            std::wstring(recipe.name) == L"ScanTable" ? ScanActionName(package) : recipe.name;
        const auto action = package.customActions.find(name);
        // A Source without a Binary row is passed over; CheckCustomActions reports it as TSL004.
        if (action != package.customActions.end() && package.binaries.count(action->second.source))
            binaries.insert(action->second.source);
    }
    return binaries;
}

// A 32-bit DLL in a 64-bit package is only a warning, as the installer can still run it in a
// 32-bit process. The last branch is therefore left with machines that are neither x86 nor x64. A
// platform other than these two gets no finding.
void CheckMachine(const std::wstring& binary, DllMachine machine, PackagePlatform platform,
                  Findings& findings) {
    const std::wstring fix =
        L"add the DLL of the package's platform: tessaline add (it takes "
        L"dist/x86 or dist/x64 by the summary's Template)";
    if (platform == PackagePlatform::X86 && machine != DllMachine::X86)
        findings.Error("TSL053", kBinary, binary,
                       binary +
                           L" is not a 32-bit DLL, and the package is a 32-bit one: the "
                           L"installer cannot load it",
                       fix);
    else if (platform == PackagePlatform::X64 && machine == DllMachine::X86)
        findings.Warning("TSL053", kBinary, binary,
                         binary +
                             L" is a 32-bit DLL in a 64-bit package: it sees the file-system "
                             L"redirection of 32-bit processes (System32 reads as SysWOW64)",
                         fix);
    else if (platform == PackagePlatform::X64 && machine != DllMachine::X64)
        findings.Error("TSL053", kBinary, binary,
                       binary + L" is built for another machine than the package's x64", fix);
}

}  // namespace

void CheckLibraryDll(const PackageView& package, Findings& findings) {
    for (const std::wstring& binary : LibraryBinaries(package)) {
        std::string bytes;
        if (!package::ReadBinary(package.database, binary, bytes))
            continue;
        const DllImage image = ReadDllImage(bytes);
        if (image.machine == DllMachine::NotADll) {
            findings.Error("TSL052", kBinary, binary,
                           binary +
                               L" is not a Windows DLL: the installer cannot load the "
                               L"library's actions from it",
                           L"add Tessaline.dll: tessaline add (or --dll FILE)");
            continue;
        }
        CheckMachine(binary, image.machine,
                     PlatformOfTemplate(package::SummaryTemplate(package.database)), findings);
        std::wstring missing;
        // Gathers the missing names into one finding, such as "CreateLinks, RemoveLinks", rather
        // than one for each.
        for (const char* action : {"ScanTable", "CreateLinks", "RemoveLinks", "ReTargetLinks"})
            if (!image.exports.count(action))
                missing += (missing.empty() ? L"" : L", ") + Wide(action);
        if (!missing.empty())
            findings.Error("TSL054", kBinary, binary,
                           binary + L" does not export " + missing +
                               L": the actions that call them fail and the installation stops",
                           L"add Tessaline.dll: tessaline add (or --dll FILE)");
        const std::array<unsigned, 4> tool = {TESSALINE_VERSION_MAJOR, TESSALINE_VERSION_MINOR,
                                              TESSALINE_VERSION_PATCH, 0};
        if (image.hasVersion && image.version < tool)
            findings.Warning("TSL055", kBinary, binary,
                             binary + L" is version " + Wide(VersionText(image.version)) +
                                 L", older than this tool's " + Wide(VersionText(tool)),
                             L"run tessaline add again: it adds the DLL of this version");
    }
}

}  // namespace tessaline
