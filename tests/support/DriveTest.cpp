#include "tests/support/DriveTest.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/posix/FileSystemStandIn.h"

namespace testsupport {

namespace {

void MakePosixDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    ASSERT_FALSE(error) << path << ": " << error.message();
}

bool PosixEntryExists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace

void DriveTest::SetUp() {
    StandInTest::SetUp();
    standin::MapDrive(L'C', drive_.Path());
}

std::string DriveTest::Posix(const std::string& relative) const {
    return drive_.Path() + "/" + relative;
}

std::string DriveTest::Posix(const std::wstring& windowsPath) const {
    return standin::ToPosixPath(windowsPath);
}

void DriveTest::MakeDirectory(const std::string& relative) const {
    MakePosixDirectory(Posix(relative));
}

void DriveTest::MakeDirectory(const std::wstring& windowsPath) const {
    MakePosixDirectory(Posix(windowsPath));
}

void DriveTest::MakeFile(const std::string& relative, const std::string& content) const {
    std::ofstream(Posix(relative)) << content;
}

bool DriveTest::Exists(const std::string& relative) const {
    return PosixEntryExists(Posix(relative));
}

bool DriveTest::Exists(const std::wstring& windowsPath) const {
    return PosixEntryExists(Posix(windowsPath));
}

}  // namespace testsupport
