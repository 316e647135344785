/*
 * Maps an entry point name, compared exactly and with regard to case, to a function linked into
 * this program.
 */
#include "LibraryExport.h"

#include "module/Actions.h"

namespace tessalinesim {

ActionFunction LibraryExport(const std::wstring& entryPoint) {
    if (entryPoint == L"ScanTable")
        return &ScanTable;
    if (entryPoint == L"CreateLinks")
        return &CreateLinks;
    if (entryPoint == L"RemoveLinks")
        return &RemoveLinks;
    if (entryPoint == L"ReTargetLinks")
        return &ReTargetLinks;
    return nullptr;
}

}  // namespace tessalinesim
