// Packages so damaged that libmsi crashes on them: every command says the
// package cannot be read, in one line with exit status 2, and lives on; add
// leaves the package as it was and nothing beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "AuthoringFixture.h"
#include "tools/tessaline-sim/Simulator.h"

namespace {

using authoringtest::AuthoringFixture;

class DamagedPackage : public AuthoringFixture {
protected:
    // A copy of tests/data/damaged/`name` as the fixture's package.
    void UseDamaged(const std::string& name) {
        std::filesystem::copy_file(
            std::string(TESSALINE_SOURCE_DIR) + "/tests/data/damaged/" + name, package,
            std::filesystem::copy_options::overwrite_existing);
    }

    int RunSimulator() {
        std::filesystem::create_directories(temp.Path() + "/C");
        std::ostringstream output, errors;
        const int status = tessalinesim::RunSimulator(
            {"--drive", "C=" + temp.Path() + "/C", package}, output, errors);
        out = output.str();
        err = errors.str();
        return status;
    }
};

TEST_F(DamagedPackage, EveryCommandSaysItCannotReadThePackageAndLivesOn) {
    const std::string damaged =
        "': damaged: reading it stopped on signal 11 (Segmentation fault)\n";
    for (const char* name : {"crashes-libmsi-open.msi", "crashes-libmsi-query.msi"}) {
        UseDamaged(name);
        WriteLinks(authoringtest::kDemoLinks);
        const std::string before = Bytes(package);
        const std::vector<std::string> entries = FolderEntries();

        EXPECT_EQ(Run({"check", package}), 2) << name;
        EXPECT_EQ(err, "tessaline check: cannot read package '" + package + damaged) << name;
        EXPECT_EQ(Add(), 2) << name;
        EXPECT_EQ(err, "tessaline add: cannot read package '" + package + damaged) << name;
        EXPECT_EQ(Bytes(package), before) << name;
        EXPECT_EQ(FolderEntries(), entries) << name << ": add left a file beside the package";
        EXPECT_EQ(RunSimulator(), 2) << name;
        EXPECT_EQ(err, "tessaline-sim: cannot read package '" + package + damaged) << name;
    }
    // list reads the Tessaline table first, which the damage to the sequence
    // leaves unreadable too: it stops there, without reaching what crashes.
    UseDamaged("crashes-libmsi-open.msi");
    EXPECT_EQ(Run({"list", package}), 2);
    EXPECT_EQ(err, "tessaline list: cannot read package '" + package + damaged);
}

}  // namespace
