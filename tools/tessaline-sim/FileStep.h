// A file action as the walk of the sequence writes it into the script: what it
// will lay out, remove or make, with every path resolved when the walk reached
// it, as the installer resolves them when it writes its script.
#pragma once

#include <string>
#include <vector>

namespace tessalinesim {

enum class FileActionKind { InstallFiles, RemoveFiles, CreateFolders, RemoveFolders };

// The file actions the simulator performs, by their standard action names.
bool FileActionNamed(const std::wstring& action, FileActionKind& kind);

struct FileToLayOut {
    std::wstring key;        // the File table's key: the file's name in its cabinet
    std::wstring name;       // its long name on the target
    std::wstring directory;  // Windows path, ending with a backslash
    std::wstring size;       // FileSize, for the log line
    std::wstring cabinet;    // Media.Cabinet: "#stream" or a file beside the package
};

struct FileToRemove {
    std::wstring name;
    std::wstring directory;
};

// A RemoveFile row with a name: the files of `directory` whose names match
// `pattern` (* and ?, as the system's listing matches them) when the step runs.
struct RemovePattern {
    std::wstring pattern;
    std::wstring directory;
};

struct FileStep {
    FileActionKind kind = FileActionKind::InstallFiles;
    std::wstring action;  // the name in the sequence, for the start and end lines
    std::vector<FileToLayOut> layOut;
    bool replacePresent = false;  // a file already there is replaced, else kept
    std::vector<FileToRemove> remove;
    std::vector<RemovePattern> removePatterns;
    std::vector<std::wstring> makeFolders;
    // Removed when empty, after the files; deepest first.
    std::vector<std::wstring> emptyFolders;
};

}  // namespace tessalinesim
