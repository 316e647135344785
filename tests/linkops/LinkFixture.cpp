/*
 * Gives each link test its own installer session and helpers to build a tree and look at what is
 * left of it. SetUp opens a deferred session on top of what DriveTest prepares, the tests pass it
 * to the link operations, and TakeLog drains what those wrote. The helpers read the tree by two
 * routes: the standard library on the path that Posix gives, and the Windows calls on the wide
 * path itself.
 */
#include "LinkFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"

namespace fs = std::filesystem;

namespace linkopstest {

// SetUp hands this text to the session and TakeLog strips it again, so both must use the same
// constant.
const std::wstring LinkFixture::prefix = L"Tessaline:CreateLinks: ";

// These texts end in a line break, as the logged lines do, so a test can append one to a message
// and compare whole lines.
const std::wstring successText = L"The operation completed successfully.\r\n";
const std::wstring pathNotFoundText = L"The system cannot find the path specified.\r\n";
const std::wstring accessDeniedText = L"Access is denied.\r\n";
const std::wstring procedureNotFoundText = L"The specified procedure could not be found.\r\n";
const std::wstring privilegeNotHeldText = L"A required privilege is not held by the client.\r\n";

void LinkFixture::SetUp() {
    DriveTest::SetUp();
    handle = standin::CreateDeferredSession(L"");
    // A failure here leaves SetUp with session still null. GoogleTest runs TearDown even then, and
    // deleting a null pointer does nothing.
    ASSERT_NE(handle, 0u);
    session = new msistd::CSession(handle);
    session->LogPrefix(prefix);
}

void LinkFixture::TearDown() {
    // The session was built on the handle, so it goes before the handle is closed.
    delete session;
    session = nullptr;
    MsiCloseHandle(handle);
    DriveTest::TearDown();
}

std::vector<std::wstring> LinkFixture::TakeLog() {
    std::vector<std::wstring> lines = standin::InstallerLog(handle);
    standin::ClearInstallerLog(handle);
    for (std::wstring& line : lines) {
        // A line without the prefix fails the test but is returned whole, so the caller's
        // comparison still shows it.
        EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << standin::ToUtf8(line);
        if (line.compare(0, prefix.size(), prefix) == 0)
            line.erase(0, prefix.size());
    }
    return lines;
}

void LinkFixture::MakeFile(const std::wstring& path, const std::string& content) const {
    fs::create_directories(fs::path(Posix(path)).parent_path());
    std::ofstream(Posix(path)) << content;
}

void LinkFixture::MakeLink(const std::wstring& link, const std::wstring& target,
                           bool directory) const {
    ASSERT_TRUE(CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                    directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0))
        << standin::ToUtf8(link);
}

bool LinkFixture::IsRealDirectory(const std::wstring& path) const {
    std::error_code error;
    // symlink_status does not follow a link, so a link to a directory gives false here. A missing
    // path gives false too.
    return fs::is_directory(fs::symlink_status(Posix(path), error));
}

bool LinkFixture::IsRealFile(const std::wstring& path) const {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(Posix(path), error));
}

bool LinkFixture::IsFileLink(const std::wstring& path) const {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool LinkFixture::IsDirectoryLink(const std::wstring& path) const {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string LinkFixture::LinkTarget(const std::wstring& path) const {
    return standin::SymbolicLinkTarget(Posix(path));
}

std::string LinkFixture::FileContent(const std::wstring& path) const {
    std::ifstream file(Posix(path));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> LinkFixture::Names(const std::wstring& directory) const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a directory that can't be opened yields no entries instead of an
    // exception. The order of entries is unspecified, hence the sort.
    for (const auto& entry : fs::directory_iterator(Posix(directory), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace linkopstest
