// A stand-in test (StandInTest) with drive C: on a fresh temporary directory,
// and helpers that build and read that tree with plain POSIX calls, so that
// what the stand-ins and the library do is checked against what they did not
// make themselves. A path is given either relative to the drive's root, in
// UTF-8 ("links/app"), or as a Windows path on C: (L"C:\\links\\app").
#pragma once

#include <string>

#include "tests/support/StandInTest.h"
#include "tests/support/TempDirectory.h"

namespace testsupport {

class DriveTest : public StandInTest {
protected:
    void SetUp() override;

    // The POSIX path of the drive's root.
    const std::string& DriveRoot() const { return drive_.Path(); }

    std::string Posix(const std::string& relative) const;
    std::string Posix(const std::wstring& windowsPath) const;

    // A directory with its parents; fails the test when it cannot be made.
    void MakeDirectory(const std::string& relative) const;
    void MakeDirectory(const std::wstring& windowsPath) const;
    void MakeFile(const std::string& relative, const std::string& content = "x") const;

    // The entry itself, links not followed.
    bool Exists(const std::string& relative) const;
    bool Exists(const std::wstring& windowsPath) const;

private:
    TempDirectory drive_;
};

}  // namespace testsupport
