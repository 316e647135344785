// A package written in the test's own temporary folder, with its files in a
// cabinet, a drive C: there, and a run of the simulator in process, with what
// it printed and the tree it left.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/StandInTest.h"
#include "tests/support/TempDirectory.h"

namespace simtest {

struct CustomActionRow {
    std::string action;
    int type;
    std::string source;
    std::string target;
};

struct SequenceRow {
    std::string action;
    std::string condition;
    int sequence;
};

struct FileRow {
    std::string key;  // also its name in the cabinet
    std::string component;
    std::string fileName;
    std::string content;
    int sequence;
    bool inCabinet = true;
};

struct LinkRow {
    std::string key;
    std::string symlink;
    std::string target;
    std::string condition;
    std::string reTarget;  // empty: null
    std::string exclude;
};

// The tables of a package; the constructor fills in the product used by most
// tests, installed per machine (ALLUSERS=1): INSTALLDIR is
// C:\Program Files (x86)\Demo\, holding readme.txt and
// Apps\App 1.2\app.txt (two components, one cabinet beside the package); a
// directory link "current" to Apps\App 1.2 that may be re-targeted (excluding
// "beta"), a file link docs\readme.txt, a row whose condition is false, and
// the actions sequenced as the authors' guide recommends (without
// RemoveFolders, so the removal comes after RemoveFiles).
struct PackageSpec {
    PackageSpec();

    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::vector<std::string>> directories;  // key, parent ("" null), DefaultDir
    std::vector<std::vector<std::string>> components;   // key, directory, condition
    std::vector<FileRow> files;
    std::vector<std::vector<std::string>> createFolders;  // directory, component
    std::vector<std::vector<std::string>> removeFiles;    // key, component, name, property, mode
    std::string cabinet = "product.cab";                  // Media.Cabinet; "#product.cab" embeds it
    std::vector<CustomActionRow> customActions;
    std::vector<SequenceRow> sequence;
    std::vector<LinkRow> links;
    std::vector<std::string> extraSql;  // more statements, run last
    bool hasSequenceTable = true;

    std::vector<std::string> Sql() const;
};

class SimFixture : public testsupport::StandInTest {
protected:
    SimFixture();

    // Writes `spec` as the package file, and its files' cabinet beside it or
    // in it.
    void WritePackage(const PackageSpec& spec);
    // Runs the simulator with `arguments`, then "--drive C=<drive>" and the
    // package unless `plain`; keeps stdout and stderr.
    int Run(std::vector<std::string> arguments, bool plain = false);

    // The "Action start"/"Action ended" lines of the last run, in order.
    std::vector<std::string> ActionMarkers() const;
    // Names of the actions run, in order (from the "Action start" lines).
    std::vector<std::string> ActionsRun() const;
    bool Printed(const std::string& line) const;

    // Paths on drive C: relative to INSTALLDIR ("" for INSTALLDIR itself).
    std::string InstallPath(const std::string& relative) const;
    void MakeDirectory(const std::string& relative) const;
    void MakeFile(const std::string& relative, const std::string& content = "") const;
    // The product's files as InstallFiles leaves them, laid out by hand.
    void MakeProductTree() const;
    bool IsLink(const std::string& relative) const;
    bool Exists(const std::string& relative) const;  // the path itself, links not followed
    std::string LinkText(const std::string& relative) const;
    std::string Content(const std::string& relative) const;

    // Everything on drive C:, one entry a line, sorted: "dir/", "file = content"
    // (a trailing line break dropped), "link -> target" (the target relative
    // to the drive, a directory link's with a trailing "/"); without the
    // folder where the actions keep their journals and records
    // (C:\Windows\Installer\Tessaline) and the levels made only for it.
    std::vector<std::string> Tree() const;
    std::vector<std::string> TreeWithState() const;
    // The names of the files in that folder, sorted.
    std::vector<std::string> StateFiles() const;

    testsupport::TempDirectory temp;
    std::string drive;    // the directory of C:
    std::string package;  // the .msi file
    std::string out;
    std::string err;
};

}  // namespace simtest
