#include "CustomActionKind.h"

#include <cwchar>

namespace package {
namespace {

// The whole text as a decimal integer, or false.
bool ReadInteger(const std::wstring& text, long& value) {
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    value = std::wcstol(text.c_str(), &end, 10);
    return end != nullptr && *end == L'\0';
}

}  // namespace

bool IsLibraryExport(const std::wstring& entryPoint) {
    return entryPoint == L"ScanTable" || entryPoint == L"CreateLinks" ||
           entryPoint == L"RemoveLinks" || entryPoint == L"ReTargetLinks";
}

CustomActionKind ClassifyCustomAction(const std::wstring& type, const std::wstring& target) {
    long value = 0;
    if (!ReadInteger(type, value) || value < 0)
        return CustomActionKind::NotPerformed;
    const long base = value & kBaseTypeMask;
    const bool inScript = (value & kInScript) != 0;
    if (base == kTextToProperty)
        return inScript ? CustomActionKind::NotPerformed : CustomActionKind::SetProperty;
    if (base == kTextToDirectory)
        return inScript ? CustomActionKind::NotPerformed : CustomActionKind::SetDirectory;
    if (base != kDllInBinary || !IsLibraryExport(target))
        return CustomActionKind::NotPerformed;
    if (!inScript)
        return CustomActionKind::Immediate;
    switch (value & (kRollback | kCommit)) {
    case 0:
        return CustomActionKind::Deferred;
    case kRollback:
        return CustomActionKind::Rollback;
    case kCommit:
        return CustomActionKind::Commit;
    default:
        return CustomActionKind::NotPerformed;
    }
}

}  // namespace package
