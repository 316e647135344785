// A fixture for the file-system stand-in's tests: fresh stand-ins
// (StandInTest), drive C: mapped to a fresh temporary directory, and small
// helpers that build the tree with plain POSIX calls, so the stand-in is
// checked against what it did not make itself.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/FileSystemStandIn.h"
#include "tests/support/StandInTest.h"
#include "tests/support/TempDirectory.h"

class TestDrive : public testsupport::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        standin::MapDrive(L'C', temp_.Path());
    }

    // The POSIX path of `relative` under the drive's root.
    std::string Posix(const std::string& relative) const { return temp_.Path() + "/" + relative; }

    void MakeFile(const std::string& relative, const std::string& content = "x") const {
        std::ofstream(Posix(relative)) << content;
    }
    void MakeDirectory(const std::string& relative) const {
        ASSERT_EQ(mkdir(Posix(relative).c_str(), 0777), 0) << relative;
    }
    // A link as `ln -s` makes it: no kind recorded.
    void MakePlainLink(const std::string& relative, const std::string& text) const {
        ASSERT_EQ(symlink(text.c_str(), Posix(relative).c_str()), 0) << relative;
    }
    bool Exists(const std::string& relative) const {
        struct stat status;
        return lstat(Posix(relative).c_str(), &status) == 0;
    }

private:
    testsupport::TempDirectory temp_;
};
