// Performs the file actions of the script on the mapped drives, and undoes
// them for a rollback: each change is written down as it is made, with what
// puts it back (a file taken away waits in the run's folder). Every path on
// a drive is found as the file-system stand-in finds it (FileSystemPaths.h)
// and changed by descriptor and name: whatever a package names, nothing
// outside the mapped drives is read, written or removed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "FileStep.h"
#include "RunFolder.h"
#include "RunReport.h"

namespace tessalinesim {

struct FileChange {
    enum class Kind { MadeFolder, LaidOut, Replaced, RemovedFile, RemovedFolder };
    Kind kind;
    std::wstring windowsPath;  // as the lines name it; a folder's ends with a backslash
    std::string kept;          // Replaced, RemovedFile: where the earlier file waits
};
using FileUndo = std::vector<FileChange>;

class FileActions {
public:
    // `packagePath` locates the package's cabinets: its streams, or files
    // beside it.
    FileActions(const std::string& packagePath, RunFolder& folder, RunReport& report);

    // Performs `step`, printing a line for each change; `undo` gets what
    // puts the tree back.
    void Perform(const FileStep& step, FileUndo& undo);
    // Puts back what `undo` holds, the last change first.
    void Undo(const FileUndo& undo);

private:
    void InstallFiles(const FileStep& step, FileUndo& undo);
    void RemoveFiles(const FileStep& step, FileUndo& undo);
    void CreateFolders(const FileStep& step, FileUndo& undo);
    // Makes the missing folders of `directory`, each written down in `undo`
    // when given; false, with a line when `action` is given, when one cannot be.
    bool MakeFolders(const std::wstring& directory, const std::wstring& action, FileUndo* undo);
    void RemoveFile(const std::wstring& name, const std::wstring& directory,
                    const std::wstring& action, FileUndo& undo);
    void RemoveEmptyFolders(const std::vector<std::wstring>& folders, const std::wstring& action,
                            FileUndo& undo);
    // The cabinet's bits in a file of its own; empty with `error`.
    std::string CabinetFile(const std::wstring& cabinet, std::string& error);

    std::string packagePath_;
    RunFolder& folder_;
    RunReport& report_;
    std::map<std::wstring, std::string> cabinets_;  // Media.Cabinet -> file read
};

}  // namespace tessalinesim
