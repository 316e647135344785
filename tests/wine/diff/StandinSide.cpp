// The stand-in side of the differential test: answers the case table
// through the Linux stand-ins of msi.dll, in a session without a database.
// StandinSide CASES.txt ANSWERS.txt
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "CaseAnswers.h"
#include "platform/posix/InstallerStandIn.h"

namespace difftest {

MSIHANDLE OpenCaseSession() {
    return standin::CreateSession(0);
}

void CloseCaseSession(MSIHANDLE session) {
    MsiCloseHandle(session);
}

void SetEnvironment(const std::wstring& name, const std::wstring& value) {
    setenv(ToUtf8(name).c_str(), ToUtf8(value).c_str(), 1);
}

void ClearEnvironment(const std::wstring& name) {
    unsetenv(ToUtf8(name).c_str());
}

}  // namespace difftest

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: StandinSide CASES.txt ANSWERS.txt\n";
        return 2;
    }
    std::vector<difftest::Case> cases;
    if (!difftest::ReadCaseFile(argv[1], cases))
        return 1;
    std::ofstream out(argv[2], std::ios::binary);
    difftest::AnswerCases(cases, out);
    if (standin::OpenHandleCount() != 0) {
        std::cerr << "handles left open: " << standin::OpenHandleCount() << "\n";
        return 1;
    }
    return out ? 0 : 1;
}
