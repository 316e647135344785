/*
 * Carries out planned file steps on the mapped drives and can reverse them. Perform sends a step
 * to the installing, removing or folder-making code, which appends each successful change to the
 * caller's undo list. Files taken away are moved into the run's folder, not deleted, so Undo can
 * walk the list backwards and move them back. Paths are looked up again just before a change,
 * because earlier changes may have altered the tree. A failure is reported and its item skipped,
 * and the rest of the step goes on.
 */
#include "FileActions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "tools/package/FileNames.h"
#include "sources/stdInstallLib/SystemOwner.h"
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
using standin::ToUtf8;

namespace {

// The folders from the volume's root down to `directory`, each ending with
// its separator: "C:\A\B\" -> "C:\A\", "C:\A\B\".
std::vector<std::wstring> FolderPrefixes(const std::wstring& directory) {
    // The scan begins past the volume's root, so the root is never listed and MakeFolders never
    // tries to make it. A level counts only when a separator closes it: "C:\A\B" would give just
    // "C:\A\", so directories must come with their trailing backslash.
    const size_t root = standin::VolumeRootOf(directory).size();
    std::vector<std::wstring> prefixes;
    for (size_t i = root + 1; i < directory.size(); ++i)
        if (directory[i] == L'\\' || directory[i] == L'/')
            prefixes.push_back(directory.substr(0, i + 1));
    return prefixes;
}

// A link to a file counts as a file; every other kind, links to folders included, does not.
bool IsFileKind(EntryKind kind) {
    return kind == EntryKind::File || kind == EntryKind::FileLink;
}

// Finds `windowsPath` on the drives; false when its volume is not mapped.
// A missing level leaves `found` with nothing at its last name.
bool Find(const std::wstring& windowsPath, standin::FoundPath& found) {
    const DWORD error = standin::FindPath(windowsPath, found);
    if (error != ERROR_SUCCESS)
        found.entry = standin::Entry();
    // True does not promise an open parent: on a mapped volume a failed lookup without a parent
    // descriptor also gives true. Callers must check the entry's kind or parent.Valid() before
    // they use the descriptor.
    return !found.volume.directory.empty() && (error == ERROR_SUCCESS || !found.parent.Valid());
}

// Whether the directory found is empty; read through a descriptor of its
// own, never through a link.
bool IsEmptyDirectory(const standin::FoundPath& found) {
    // O_NOFOLLOW makes the open fail when the last name is a symbolic link, and the function then
    // answers false.
    const int listing =
        openat(found.parent.Get(), found.Name(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* directory = listing < 0 ? nullptr : fdopendir(listing);
    if (!directory) {
        // fdopendir owns the descriptor only when it succeeds, so it is closed by hand here and by
        // closedir further down.
        if (listing >= 0)
            close(listing);
        // A folder that cannot be read counts as not empty, which makes both callers leave it in
        // place.
        return false;
    }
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
    // The names are gathered in full before the caller removes any of them, so the listing is
    // never read while its own folder is changing.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const msistd::FindHandle listing(FindFirstFileW((directory + pattern).c_str(), &found));
    if (!listing.Valid())
        return names;
    do {
        // Subfolders are left out even when the pattern matches them, as "*" does.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileW(listing.Get(), &found));
    return names;
}

// The folder that holds a file or folder: its path up to the separator
// before its last name ("C:\\A\\B\\" -> "C:\\A\\").
std::wstring FolderOf(const std::wstring& path) {
    std::wstring::size_type end = path.size();
    if (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/'))
        --end;
    // The search starts before a closing separator, so a folder's own backslash is not taken for
    // the one that precedes its name. A file works the same way: "C:\A\f.txt" gives "C:\A\". A
    // path with no earlier separator gives an empty string, for which MakeFolders has nothing to
    // make.
    const std::wstring::size_type separator = path.find_last_of(L"\\/", end == 0 ? 0 : end - 1);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::string Directory(const std::string& path) {
    // A bare file name gives ".", the current directory. "/a.msi" gives an empty string, which
    // becomes the root again when CabinetFile adds its "/".
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::wstring Wide(const std::string& text) {
    return FromUtf8(text);
}

}  // namespace

// The run's folder and the report are held by reference and must outlive this object.
FileActions::FileActions(const std::string& packagePath, RunFolder& folder, RunReport& report)
    : packagePath_(packagePath), folder_(folder), report_(report) {}

void FileActions::Perform(const FileStep& step, FileUndo& undo) {
    switch (step.kind) {
    case FileActionKind::InstallFiles:
        InstallFiles(step, undo);
        break;
    // Both kinds share one path. A plan for RemoveFolders fills only the list of empty folders, so
    // the file loops in RemoveFiles find nothing to do.
    case FileActionKind::RemoveFiles:
    case FileActionKind::RemoveFolders:
        RemoveFiles(step, undo);
        break;
    case FileActionKind::CreateFolders:
        CreateFolders(step, undo);
        break;
    }
}

// Successful results are remembered by cabinet name, so a cabinet stored in the package is saved
// to disk once however many steps need it. Failures are not remembered, and a later step tries
// again.
std::string FileActions::CabinetFile(const std::wstring& cabinet, std::string& error) {
    const auto known = cabinets_.find(cabinet);
    if (known != cabinets_.end())
        return known->second;
    std::string path;
    // A leading "#" marks a cabinet stored as a stream inside the package; the stream's name is
    // what follows it. Any other name is looked for in the package's own directory.
    if (!cabinet.empty() && cabinet[0] == L'#') {
        path = folder_.NewPath(error);
        if (path.empty() || !package::SaveStream(packagePath_, cabinet.substr(1), path, error))
            return std::string();
    } else if (IsPlainName(cabinet)) {
        // Nothing checks here that the file exists; a missing cabinet shows up when it is
        // extracted.
        path = Directory(packagePath_) + "/" + ToUtf8(cabinet);
    } else {
        error = "the cabinet's name names no file beside the package";
        return std::string();
    }
    cabinets_[cabinet] = path;
    return path;
}

// Works in three passes: choose the files that have a usable target, extract each cabinet once
// into a staging directory of its own, then move the staged files into place. An empty `staged`
// after the second pass means there is nothing to lay out for that file.
void FileActions::InstallFiles(const FileStep& step, FileUndo& undo) {
    struct Pending {
        const FileToLayOut* file;
        std::string staged;
    };
    std::vector<Pending> pending;
    std::map<std::wstring, std::vector<size_t>> byCabinet;
    for (const FileToLayOut& file : step.layOut) {
        const std::wstring path = file.directory + file.name;
        standin::FoundPath target;
        if (!Find(path, target)) {
            report_.FileActionFailed(step.action + L": " + path +
                                     L" is on no mapped drive: not laid out");
            continue;
        }
        // A target whose folders do not exist yet is accepted here, since the last pass makes
        // them.
        const EntryKind present = target.entry.kind;
        if (standin::IsDirectoryKind(present)) {
            report_.FileActionFailed(step.action + L": a folder is where " + path +
                                     L" goes: not laid out");
            continue;
        }
        if (present != EntryKind::Missing && !step.replacePresent)
            continue;  // kept, as a reinstallation keeps a file that is there
        // The size before the push is the index the new item is about to get: the first file gets
        // 0. Indexes stay good while `pending` grows, where pointers into it would not.
        byCabinet[file.cabinet].push_back(pending.size());
        pending.push_back({&file, std::string()});
    }

    for (const auto& cabinet : byCabinet) {
        std::string error;
        const std::string cabinetFile = CabinetFile(cabinet.first, error);
        // With no cabinet file, NewPath is not called, so `error` still holds the reason
        // CabinetFile gave. When only mkdir fails, `error` is empty and the message falls back to
        // errno.
        const std::string staging = cabinetFile.empty() ? std::string() : folder_.NewPath(error);
        if (staging.empty() || mkdir(staging.c_str(), 0700) != 0) {
            report_.FileActionFailed(step.action + L": the cabinet " + cabinet.first +
                                     L" cannot be read: " +
                                     Wide(error.empty() ? std::strerror(errno) : error));
            continue;
        }
        std::map<std::string, std::string> wanted;  // cabinet name -> staged name
        // The staged name is the file's index, such as "3", so no text from the package becomes
        // part of the staging path.
        for (const size_t index : cabinet.second)
            wanted.emplace(ToUtf8(pending[index].file->key), std::to_string(index));
        std::set<std::string> extracted;
        // A failed extraction does not give up the whole cabinet: files already listed in
        // `extracted` are still laid out. The failure is reported once here, and the loop below
        // names missing files one by one only when there was no error.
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

    // Goes through the files in the plan's order, not grouped by cabinet.
    for (const Pending& item : pending) {
        if (item.staged.empty())
            continue;
        const FileToLayOut& file = *item.file;
        const std::wstring path = file.directory + file.name;
        // Folders are made only once a staged file is ready for them, so a cabinet that cannot be
        // read leaves no empty folders behind. MakeFolders reports its own failures.
        if (!MakeFolders(file.directory, step.action, &undo))
            continue;
        std::string error;
        standin::FoundPath target;
        // The lookup from the first pass is out of date by now, as the folders may have just been
        // made; the move needs the parent as it stands.
        if (!Find(path, target) || !target.parent.Valid()) {
            report_.FileActionFailed(step.action + L": " + path + L" cannot be laid out: " +
                                     L"its folder cannot be found");
            continue;
        }
        FileChange change{FileChange::Kind::LaidOut, path, std::string()};
        // What stands at the target is moved into the run's folder first, and `kept` remembers
        // where, so that it can be put back.
        if (target.entry.kind != EntryKind::Missing) {
            change.kind = FileChange::Kind::Replaced;
            change.kept = folder_.NewPath(error);
            if (change.kept.empty() ||
                !MoveEntry(target.parent.Get(), target.Name(), AT_FDCWD, change.kept, error)) {
                report_.FileActionFailed(step.action + L": " + path + L" cannot be replaced: " +
                                         Wide(error));
                continue;
            }
        }
        if (!MoveEntry(AT_FDCWD, item.staged, target.parent.Get(), target.Name(), error)) {
            report_.FileActionFailed(step.action + L": " + path + L" cannot be laid out: " +
                                     Wide(error));
            // No undo entry is written for a file that failed, so the earlier file has to be put
            // back right here; Undo would not know about it.
            if (change.kind == FileChange::Kind::Replaced &&
                !MoveEntry(AT_FDCWD, change.kept, target.parent.Get(), target.Name(), error))
                report_.FileActionFailed(step.action + L": the earlier " + path +
                                         L" cannot be put back: " + Wide(error));
            continue;
        }
        // Written down only after the move succeeded. The folders made for this file are already
        // in the list before it, so the backward walk takes the file away before it tries its
        // folders.
        undo.push_back(change);
        report_.FileLine(L"File: " + file.name + L", Directory: " + file.directory + L", Size: " +
                         file.size);
    }
}

bool FileActions::MakeFolders(const std::wstring& directory, const std::wstring& action,
                              FileUndo* undo) {
    // Goes from the top level down, because each folder needs its parent. It stops at the first
    // that cannot be made; those made before it stay, and stay in `undo`.
    for (const std::wstring& folder : FolderPrefixes(directory)) {
        standin::FoundPath found;
        const bool onDrive = Find(folder, found);
        const EntryKind kind = found.entry.kind;
        if (onDrive && standin::IsDirectoryKind(kind))
            continue;
        // The tests that follow run in order and the last one does the work: mkdirat is reached
        // only when the name is free and its parent is open. An empty `why` afterwards means the
        // folder was made.
        std::wstring why;
        if (!onDrive)
            why = L": it is on no mapped drive";
        else if (kind != EntryKind::Missing)
            why = L": a file is there";
        else if (!found.parent.Valid())
            why = L": its folder cannot be found";
        else if (mkdirat(found.parent.Get(), found.Name(), 0777) != 0)
            why = L": " + Wide(std::strerror(errno));
        if (!why.empty()) {
            // Undo passes an empty action to keep this quiet, since it then looks up the path
            // itself and reports a missing folder in its own words.
            if (!action.empty())
                report_.FileActionFailed(action + L": the folder " + folder + L" cannot be made" +
                                         why);
            return false;
        }
        if (undo)
            undo->push_back({FileChange::Kind::MadeFolder, folder, std::string()});
    }
    return true;
}

void FileActions::CreateFolders(const FileStep& step, FileUndo& undo) {
    for (const std::wstring& folder : step.makeFolders) {
        // The size of the undo list tells whether anything was made. For "C:\A\B\" with neither
        // level there, two entries are added but one line is printed; a folder already present
        // prints none.
        const size_t before = undo.size();
        if (MakeFolders(folder, step.action, &undo) && undo.size() > before)
            report_.FileLine(L"Folder: " + folder);
    }
}

void FileActions::RemoveFile(const std::wstring& name, const std::wstring& directory,
                             const std::wstring& action, FileUndo& undo) {
    const std::wstring path = directory + name;
    standin::FoundPath found;
    // Only a file or a file link: a folder there was never the package's file.
    if (!Find(path, found) || !IsFileKind(found.entry.kind))
        return;
    std::string error;
    // The file is moved aside and not deleted, since a rollback needs its contents. A file that is
    // not there was passed over above without a message.
    const std::string kept = folder_.NewPath(error);
    if (kept.empty() || !MoveEntry(found.parent.Get(), found.Name(), AT_FDCWD, kept, error)) {
        report_.FileActionFailed(action + L": " + path + L" cannot be removed: " + Wide(error));
        return;
    }
    undo.push_back({FileChange::Kind::RemovedFile, path, kept});
    report_.FileLine(L"File: " + name + L", Directory: " + directory);
}

void FileActions::RemoveEmptyFolders(const std::vector<std::wstring>& folders,
                                     const std::wstring& action, FileUndo& undo) {
    // The folders must come deepest first, as OrderFoldersForRemoval leaves them: a parent is
    // empty only after its subfolders have gone.
    for (const std::wstring& folder : folders) {
        standin::FoundPath found;
        // Never a link, never a folder that holds anything.
        if (!Find(folder, found) || found.driveRoot || found.entry.kind != EntryKind::Directory ||
            !IsEmptyDirectory(found))
            continue;
        // AT_REMOVEDIR refuses a folder that is not empty, so an entry that appears after the
        // check above is not lost with it.
        if (unlinkat(found.parent.Get(), found.Name(), AT_REMOVEDIR) != 0) {
            report_.FileActionFailed(action + L": the folder " + folder + L" cannot be removed: " +
                                     Wide(std::strerror(errno)));
            continue;
        }
        undo.push_back({FileChange::Kind::RemovedFolder, folder, std::string()});
        report_.FileLine(L"Folder: " + folder);
    }
}

// Files go before folders, or the folders would not be empty yet. Patterns are listed after the
// named files have been moved away, so a file that both lists cover is removed and reported once.
void FileActions::RemoveFiles(const FileStep& step, FileUndo& undo) {
    for (const FileToRemove& file : step.remove)
        RemoveFile(file.name, file.directory, step.action, undo);
    for (const RemovePattern& pattern : step.removePatterns)
        for (const std::wstring& name : FilesMatching(pattern.directory, pattern.pattern))
            RemoveFile(name, pattern.directory, step.action, undo);
    RemoveEmptyFolders(step.emptyFolders, step.action, undo);
}

// The order matters: a folder made before its files were laid out can be removed only after them,
// and a file's folder, removed after the file, must be back before it.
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
            MakeFolders(FolderOf(change->windowsPath), std::wstring(), nullptr);
        }
        standin::FoundPath found;
        if (!Find(change->windowsPath, found) || !found.parent.Valid()) {
            report_.FileActionFailed(L"rollback: " + change->windowsPath + L" cannot be " +
                                     (restores ? L"put back" : L"removed") +
                                     L": its folder cannot be found");
            continue;
        }
        switch (change->kind) {
        // A made folder that cannot be removed is left without a message.
        case FileChange::Kind::MadeFolder:
            // A folder that holds something now (a link made in it) stays.
            if (found.entry.kind != EntryKind::Directory || !IsEmptyDirectory(found) ||
                unlinkat(found.parent.Get(), found.Name(), AT_REMOVEDIR) != 0)
                continue;
            break;
        case FileChange::Kind::LaidOut:
            // If something other than a file stands there now, it is left alone.
            if (!IsFileKind(found.entry.kind))
                continue;
            done = unlinkat(found.parent.Get(), found.Name(), 0) == 0;
            // The text is taken straight after the call, before another call can change errno; it
            // is used only when `done` is false.
            error = std::strerror(errno);
            break;
        case FileChange::Kind::Replaced:
        case FileChange::Kind::RemovedFile:
            done = MoveEntry(AT_FDCWD, change->kept, found.parent.Get(), found.Name(), error);
            break;
        case FileChange::Kind::RemovedFolder:
            // The call to MakeFolders above made only the levels over this folder, so the folder
            // itself is made here. One that is already back counts as restored.
            done = found.entry.kind == EntryKind::Directory ||
                   mkdirat(found.parent.Get(), found.Name(), 0777) == 0;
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
