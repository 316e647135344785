#include "FileActions.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "tools/package/FileNames.h"
#include "linkops/FindHandle.h"
#include "platform/posix/FileSystemEntries.h"
#include "platform/posix/FileSystemPaths.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/WideText.h"
#include "tools/package/Cabinet.h"
#include "tools/package/PackageStreams.h"

namespace tessalinesim {

using package::IsPlainName;
using standin::EntryKind;
using standin::FromUtf8;
using standin::InspectEntry;
using standin::ToUtf8;

namespace {

// The folders from the volume's root down to `directory`, each ending with
// its separator: "C:\A\B\" -> "C:\A\", "C:\A\B\".
std::vector<std::wstring> FolderPrefixes(const std::wstring& directory) {
    const size_t root = standin::VolumeRootOf(directory).size();
    std::vector<std::wstring> prefixes;
    for (size_t i = root + 1; i < directory.size(); ++i)
        if (directory[i] == L'\\' || directory[i] == L'/')
            prefixes.push_back(directory.substr(0, i + 1));
    return prefixes;
}

bool IsFileKind(EntryKind kind) {
    return kind == EntryKind::File || kind == EntryKind::FileLink;
}

bool IsEmptyDirectory(const std::string& posixPath) {
    DIR* directory = opendir(posixPath.c_str());
    if (!directory)
        return false;
    bool empty = true;
    while (const dirent* entry = readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(directory);
    return empty;
}

// The files (and file links) of `directory` that `pattern` matches, as
// the system's listing matches them (* and ?, letters without regard to case).
std::vector<std::wstring> FilesMatching(const std::wstring& directory,
                                        const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const linkops::FindHandle listing(FindFirstFileW((directory + pattern).c_str(), &found));
    if (!listing.Valid())
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileW(listing.Get(), &found));
    return names;
}

std::string Directory(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::wstring Wide(const std::string& text) {
    return FromUtf8(text);
}

}  // namespace

FileActions::FileActions(const std::string& packagePath, RunFolder& folder, RunReport& report)
    : packagePath_(packagePath), folder_(folder), report_(report) {}

void FileActions::Perform(const FileStep& step, FileUndo& undo) {
    switch (step.kind) {
    case FileActionKind::InstallFiles:
        InstallFiles(step, undo);
        break;
    case FileActionKind::RemoveFiles:
    case FileActionKind::RemoveFolders:
        RemoveFiles(step, undo);
        break;
    case FileActionKind::CreateFolders:
        CreateFolders(step, undo);
        break;
    }
}

std::string FileActions::CabinetFile(const std::wstring& cabinet, std::string& error) {
    const auto known = cabinets_.find(cabinet);
    if (known != cabinets_.end())
        return known->second;
    std::string path;
    if (!cabinet.empty() && cabinet[0] == L'#') {
        path = folder_.NewPath(error);
        if (path.empty() || !package::SaveStream(packagePath_, cabinet.substr(1), path, error))
            return std::string();
    } else if (IsPlainName(cabinet)) {
        path = Directory(packagePath_) + "/" + ToUtf8(cabinet);
    } else {
        error = "the cabinet's name names no file beside the package";
        return std::string();
    }
    cabinets_[cabinet] = path;
    return path;
}

void FileActions::InstallFiles(const FileStep& step, FileUndo& undo) {
    struct Pending {
        const FileToLayOut* file;
        std::string target;
        std::string staged;
    };
    std::vector<Pending> pending;
    std::map<std::wstring, std::vector<size_t>> byCabinet;
    for (const FileToLayOut& file : step.layOut) {
        const std::wstring path = file.directory + file.name;
        const std::string target = standin::ToPosixPath(path);
        if (target.empty()) {
            report_.FileActionFailed(step.action + L": " + path +
                                     L" is on no mapped drive: not laid out");
            continue;
        }
        const EntryKind present = InspectEntry(target).kind;
        if (standin::IsDirectoryKind(present)) {
            report_.FileActionFailed(step.action + L": a folder is where " + path +
                                     L" goes: not laid out");
            continue;
        }
        if (present != EntryKind::Missing && !step.replacePresent)
            continue;  // kept, as a reinstallation keeps a file that is there
        byCabinet[file.cabinet].push_back(pending.size());
        pending.push_back({&file, target, std::string()});
    }

    for (const auto& cabinet : byCabinet) {
        std::string error;
        const std::string cabinetFile = CabinetFile(cabinet.first, error);
        const std::string staging = cabinetFile.empty() ? std::string() : folder_.NewPath(error);
        if (staging.empty() || mkdir(staging.c_str(), 0700) != 0) {
            report_.FileActionFailed(step.action + L": the cabinet " + cabinet.first +
                                     L" cannot be read: " +
                                     Wide(error.empty() ? std::strerror(errno) : error));
            continue;
        }
        std::map<std::string, std::string> wanted;  // cabinet name -> staged name
        for (const size_t index : cabinet.second)
            wanted.emplace(ToUtf8(pending[index].file->key), std::to_string(index));
        std::set<std::string> extracted;
        if (!package::ExtractCabinet(cabinetFile, staging, wanted, extracted, error))
            report_.FileActionFailed(step.action + L": the cabinet " + cabinet.first +
                                     L" cannot be read: " + Wide(error));
        for (const size_t index : cabinet.second) {
            const std::string key = ToUtf8(pending[index].file->key);
            if (extracted.count(key))
                pending[index].staged = staging + "/" + wanted[key];
            else if (error.empty())
                report_.FileActionFailed(step.action + L": the cabinet " + cabinet.first +
                                         L" holds no file " + pending[index].file->key + L": " +
                                         pending[index].file->name + L" not laid out");
        }
    }

    for (const Pending& item : pending) {
        if (item.staged.empty())
            continue;
        const FileToLayOut& file = *item.file;
        const std::wstring path = file.directory + file.name;
        if (!MakeFolders(file.directory, step.action, undo))
            continue;
        std::string error;
        FileChange change{FileChange::Kind::LaidOut, path, item.target, std::string()};
        if (InspectEntry(item.target).kind != EntryKind::Missing) {
            change.kind = FileChange::Kind::Replaced;
            change.kept = folder_.NewPath(error);
            if (change.kept.empty() || !MoveEntry(item.target, change.kept, error)) {
                report_.FileActionFailed(step.action + L": " + path + L" cannot be replaced: " +
                                         Wide(error));
                continue;
            }
        }
        if (!MoveEntry(item.staged, item.target, error)) {
            report_.FileActionFailed(step.action + L": " + path + L" cannot be laid out: " +
                                     Wide(error));
            if (change.kind == FileChange::Kind::Replaced &&
                !MoveEntry(change.kept, item.target, error))
                report_.FileActionFailed(step.action + L": the earlier " + path +
                                         L" cannot be put back: " + Wide(error));
            continue;
        }
        undo.push_back(change);
        report_.FileLine(L"File: " + file.name + L", Directory: " + file.directory + L", Size: " +
                         file.size);
    }
}

bool FileActions::MakeFolders(const std::wstring& directory, const std::wstring& action,
                              FileUndo& undo) {
    for (const std::wstring& folder : FolderPrefixes(directory)) {
        const std::string posix = standin::ToPosixPath(folder);
        const EntryKind kind = posix.empty() ? EntryKind::Missing : InspectEntry(posix).kind;
        if (standin::IsDirectoryKind(kind))
            continue;
        if (posix.empty() || kind != EntryKind::Missing || mkdir(posix.c_str(), 0777) != 0) {
            report_.FileActionFailed(action + L": the folder " + folder + L" cannot be made" +
                                     (posix.empty() ? std::wstring(L": it is on no mapped drive")
                                      : kind != EntryKind::Missing
                                          ? std::wstring(L": a file is there")
                                          : L": " + Wide(std::strerror(errno))));
            return false;
        }
        undo.push_back({FileChange::Kind::MadeFolder, folder, posix, std::string()});
    }
    return true;
}

void FileActions::CreateFolders(const FileStep& step, FileUndo& undo) {
    for (const std::wstring& folder : step.makeFolders) {
        const size_t before = undo.size();
        if (MakeFolders(folder, step.action, undo) && undo.size() > before)
            report_.FileLine(L"Folder: " + folder);
    }
}

void FileActions::RemoveFile(const std::wstring& name, const std::wstring& directory,
                             const std::wstring& action, FileUndo& undo) {
    const std::wstring path = directory + name;
    const std::string posix = standin::ToPosixPath(path);
    // Only a file or a file link: a folder there was never the package's file.
    if (posix.empty() || !IsFileKind(InspectEntry(posix).kind))
        return;
    std::string error;
    const std::string kept = folder_.NewPath(error);
    if (kept.empty() || !MoveEntry(posix, kept, error)) {
        report_.FileActionFailed(action + L": " + path + L" cannot be removed: " + Wide(error));
        return;
    }
    undo.push_back({FileChange::Kind::RemovedFile, path, posix, kept});
    report_.FileLine(L"File: " + name + L", Directory: " + directory);
}

void FileActions::RemoveEmptyFolders(const std::vector<std::wstring>& folders,
                                     const std::wstring& action, FileUndo& undo) {
    for (const std::wstring& folder : folders) {
        const std::string posix = standin::ToPosixPath(folder);
        // Never a link, never a folder that holds anything.
        if (posix.empty() || InspectEntry(posix).kind != EntryKind::Directory ||
            !IsEmptyDirectory(posix))
            continue;
        if (rmdir(posix.c_str()) != 0) {
            report_.FileActionFailed(action + L": the folder " + folder + L" cannot be removed: " +
                                     Wide(std::strerror(errno)));
            continue;
        }
        undo.push_back({FileChange::Kind::RemovedFolder, folder, posix, std::string()});
        report_.FileLine(L"Folder: " + folder);
    }
}

void FileActions::RemoveFiles(const FileStep& step, FileUndo& undo) {
    for (const FileToRemove& file : step.remove)
        RemoveFile(file.name, file.directory, step.action, undo);
    for (const RemovePattern& pattern : step.removePatterns)
        for (const std::wstring& name : FilesMatching(pattern.directory, pattern.pattern))
            RemoveFile(name, pattern.directory, step.action, undo);
    RemoveEmptyFolders(step.emptyFolders, step.action, undo);
}

void FileActions::Undo(const FileUndo& undo) {
    for (auto change = undo.rbegin(); change != undo.rend(); ++change) {
        std::string error;
        bool done = true;
        const bool restores = change->kind == FileChange::Kind::Replaced ||
                              change->kind == FileChange::Kind::RemovedFile ||
                              change->kind == FileChange::Kind::RemovedFolder;
        if (restores) {
            // What the run did after this change (a link removal that took
            // the folders it left empty) may have taken its folder away: the
            // installer makes the folder again to put the file back.
            std::error_code ignored;
            std::filesystem::create_directories(standin::PosixParent(change->posixPath), ignored);
        }
        switch (change->kind) {
        case FileChange::Kind::MadeFolder:
            // A folder that holds something now (a link made in it) stays.
            if (!IsEmptyDirectory(change->posixPath) || rmdir(change->posixPath.c_str()) != 0)
                continue;
            break;
        case FileChange::Kind::LaidOut:
            if (!IsFileKind(InspectEntry(change->posixPath).kind))
                continue;
            done = unlink(change->posixPath.c_str()) == 0;
            error = std::strerror(errno);
            break;
        case FileChange::Kind::Replaced:
        case FileChange::Kind::RemovedFile:
            done = MoveEntry(change->kept, change->posixPath, error);
            break;
        case FileChange::Kind::RemovedFolder:
            done = mkdir(change->posixPath.c_str(), 0777) == 0 || errno == EEXIST;
            error = std::strerror(errno);
            break;
        }
        if (!done) {
            report_.FileActionFailed(L"rollback: " + change->windowsPath + L" cannot be " +
                                     (restores ? L"put back: " : L"removed: ") + Wide(error));
            continue;
        }
        report_.FileLine((restores ? L"Restored: " : L"Removed: ") + change->windowsPath);
    }
}

}  // namespace tessalinesim
