// Damaged packages through the four commands' reading of a package: check,
// list, add (written to a copy) and tessaline-sim (its file actions on a
// drive of its own). Each either does its work or says in one line that it
// cannot read the package; none crashes, whatever libmsi does with the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tessaline-sim/Simulator.h"
#include "tools/tessaline/Tessaline.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// One folder for the whole run: the package, a links file, a DLL, a drive.
struct Workspace {
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "fuzz-package.XXXXXX").string();
        Require(mkdtemp(&pattern[0]) != nullptr);
        folder = pattern;
        std::ofstream(folder + "/links.csv")
            << "Id,Symlink,Target,Condition,ReTarget,Exclude\n"
               "Current,[INSTALLDIR]current,[INSTALLDIR]Apps\\App 1.2,,1,beta\n";
        std::ofstream(folder + "/Tessaline.dll") << "MZ";
    }
    ~Workspace() { fs::remove_all(folder); }

    std::string folder;
};

// A command's answer: 0 to 3 (see each command's --help), and when it
// refuses, its stderr ends with one line naming the command.
void RequireAnswer(int status, const std::string& err) {
    Require(status >= 0 && status <= 3);
    if (status == 2)
        Require(!err.empty() && err.back() == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Workspace workspace;
    const std::string& folder = workspace.folder;
    const std::string package = folder + "/package.msi";
    std::ofstream(package, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check", package},
          std::vector<std::string>{"list", package, "--json"},
          std::vector<std::string>{"add", package, "--links", folder + "/links.csv", "--dll",
                                   folder + "/Tessaline.dll", "--output", folder + "/added.msi"}}) {
        std::ostringstream out, err;
        RequireAnswer(tessaline::RunTessaline(arguments, folder, out, err), err.str());
    }
    fs::remove(folder + "/added.msi");

    const std::string drive = folder + "/C";
    fs::create_directories(drive);
    std::ostringstream out, err;
    RequireAnswer(tessalinesim::RunSimulator({"--drive", "C=" + drive, package}, out, err),
                  err.str());
    fs::remove_all(drive);
    return 0;
}
