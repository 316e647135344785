// A fixture for the file-system stand-in's tests: fresh stand-ins and drive
// C: on a fresh temporary directory, built with plain POSIX calls
// (DriveTest), and links made as `ln -s` makes them.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/FileSystemStandIn.h"
#include "tests/support/DriveTest.h"

class TestDrive : public testsupport::DriveTest {
protected:
    // A link as `ln -s` makes it: no kind recorded.
    void MakePlainLink(const std::string& relative, const std::string& text) const {
        ASSERT_EQ(symlink(text.c_str(), Posix(relative).c_str()), 0) << relative;
    }
    // A plain file itself, no link.
    bool IsRegularFile(const std::string& relative) const {
        struct stat status;
        return lstat(Posix(relative).c_str(), &status) == 0 && S_ISREG(status.st_mode);
    }
};
