// Which CustomAction rows the simulator runs, and how.
#include <gtest/gtest.h>

#include "tools/package/CustomActionKind.h"

namespace {

using package::ClassifyCustomAction;
using package::CustomActionKind;

TEST(CustomActionKind, ClassifiesByTypeBitsAndEntryPoint) {
    const struct {
        const wchar_t* type;
        const wchar_t* target;
        CustomActionKind kind;
    } cases[] = {
        {L"1", L"ScanTable", CustomActionKind::Immediate},
        {L"65", L"ScanTable", CustomActionKind::Immediate},   // + ignore the return code
        {L"257", L"ScanTable", CustomActionKind::Immediate},  // + first sequence: not rollback
        {L"513", L"ScanTable", CustomActionKind::Immediate},  // + once per process: not commit
        {L"1025", L"CreateLinks", CustomActionKind::Deferred},
        {L"3073", L"CreateLinks", CustomActionKind::Deferred},  // + no impersonation
        {L"3329", L"RemoveLinks", CustomActionKind::Rollback},
        {L"1281", L"RemoveLinks", CustomActionKind::Rollback},
        {L"3585", L"ReTargetLinks", CustomActionKind::Commit},
        {L"1793", L"CreateLinks", CustomActionKind::NotPerformed},  // rollback and commit at once
        {L"1", L"OtherExport", CustomActionKind::NotPerformed},
        {L"1", L"scantable", CustomActionKind::NotPerformed},   // entry points are case-sensitive
        {L"2", L"ScanTable", CustomActionKind::NotPerformed},   // an EXE in the Binary table
        {L"17", L"ScanTable", CustomActionKind::NotPerformed},  // a DLL installed as a file
        {L"51", L"[A]x", CustomActionKind::SetProperty},
        {L"307", L"[A]x", CustomActionKind::SetProperty},   // 51 + first sequence
        {L"1075", L"x", CustomActionKind::NotPerformed},    // 51 in the script: not valid
        {L"8243", L"[A]x", CustomActionKind::SetProperty},  // 51 + hide the target
        {L"35", L"[ProgramFilesFolder]App", CustomActionKind::SetDirectory},
        {L"99", L"x", CustomActionKind::SetDirectory},    // 35 + ignore the return code
        {L"291", L"x", CustomActionKind::SetDirectory},   // 35 + first sequence
        {L"1059", L"x", CustomActionKind::NotPerformed},  // 35 in the script: not valid
        {L"34", L"x", CustomActionKind::NotPerformed},    // an EXE in a directory
        {L"", L"ScanTable", CustomActionKind::NotPerformed},
        {L"one", L"ScanTable", CustomActionKind::NotPerformed},
        {L"1x", L"ScanTable", CustomActionKind::NotPerformed},
        {L"-1", L"ScanTable", CustomActionKind::NotPerformed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyCustomAction(c.type, c.target), c.kind) << c.type << " " << c.target;
}

}  // namespace
