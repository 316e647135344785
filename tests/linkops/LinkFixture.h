// A drive C: on a fresh temporary directory and a deferred session whose log
// the link operations write to, for the tests of linkops that touch the tree.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "sources/stdInstallLib/Session.h"
#include "tests/support/DriveTest.h"

namespace linkopstest {

class LinkFixture : public testsupport::DriveTest {
protected:
    // The prefix every line of the session's log carries.
    static const std::wstring prefix;

    void SetUp() override;
    void TearDown() override;

    const msistd::CSession& Session() const { return *session; }

    // The lines logged since the last call, each checked for the prefix and
    // given without it.
    std::vector<std::wstring> TakeLog();

    using DriveTest::MakeFile;
    // A file with its parent directories.
    void MakeFile(const std::wstring& path, const std::string& content = "data") const;
    // A link made through the system, as an earlier installation left it.
    void MakeLink(const std::wstring& link, const std::wstring& target, bool directory) const;

    bool IsRealDirectory(const std::wstring& path) const;
    bool IsRealFile(const std::wstring& path) const;
    bool IsFileLink(const std::wstring& path) const;
    bool IsDirectoryLink(const std::wstring& path) const;
    // What the link at `path` points to, as a POSIX path (empty: no link).
    std::string LinkTarget(const std::wstring& path) const;
    std::string FileContent(const std::wstring& path) const;
    // The names in a directory, sorted.
    std::vector<std::string> Names(const std::wstring& directory) const;

private:
    MSIHANDLE handle = 0;
    msistd::CSession* session = nullptr;
};

// The system's text for each code the tests meet, as the log carries it.
extern const std::wstring successText;
extern const std::wstring pathNotFoundText;
extern const std::wstring accessDeniedText;
extern const std::wstring procedureNotFoundText;
extern const std::wstring privilegeNotHeldText;

}  // namespace linkopstest
