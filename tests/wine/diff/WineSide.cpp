// The Windows side of the differential test: answers the case table through
// the real msi.dll, in a session of a package opened with MsiOpenPackageW.
// Run under wine64: WineSide.exe PACKAGE.msi CASES.txt ANSWERS.txt
#include <fstream>
#include <iostream>

#include "CaseAnswers.h"

namespace {
std::wstring packagePath;
}

namespace difftest {

MSIHANDLE OpenCaseSession() {
    MSIHANDLE session = 0;
    const UINT result = MsiOpenPackageW(packagePath.c_str(), &session);
    if (result != ERROR_SUCCESS) {
        std::cerr << "MsiOpenPackageW: " << result << "\n";
        return 0;
    }
    return session;
}

void CloseCaseSession(MSIHANDLE session) {
    MsiCloseHandle(session);
}

void SetEnvironment(const std::wstring& name, const std::wstring& value) {
    SetEnvironmentVariableW(name.c_str(), value.c_str());
}

void ClearEnvironment(const std::wstring& name) {
    SetEnvironmentVariableW(name.c_str(), nullptr);
}

}  // namespace difftest

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: WineSide PACKAGE.msi CASES.txt ANSWERS.txt\n";
        return 2;
    }
    packagePath = difftest::FromUtf8(argv[1]);
    std::vector<difftest::Case> cases;
    if (!difftest::ReadCaseFile(argv[2], cases))
        return 1;
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    std::ofstream out(argv[3], std::ios::binary);
    difftest::AnswerCases(cases, out);
    return out ? 0 : 1;
}
