/*
 * Works out what one file action has to do and changes nothing on the drives. Plan tells the kind
 * of run from the session's properties, loads the package's tables on first use, picks the
 * components whose conditions hold, and lets the code for that action fill a FileStep. Folder
 * paths come from session properties named after the directories, so these must be set before Plan
 * is called. A row that cannot be used is passed over, in many cases with a message, and planning
 * goes on.
 */
#include "FilePlan.h"

#include <algorithm>
#include <cwctype>

#include "tools/package/FileNames.h"
#include "platform/posix/FileSystemPaths.h"
#include "tools/package/LongName.h"
#include "tools/package/PackageSession.h"
#include "tools/package/PackageTables.h"
#include "tools/package/SessionProperties.h"
#include "tools/package/StandardFolders.h"

namespace tessalinesim {

using package::FolderKey;
using package::GetProperty;
using package::IsPlainName;
using package::IsRemoveAll;

namespace {

// The match is exact, letter case included, as Windows Installer's property names are
// case-sensitive.
bool IsStandardFolder(const std::wstring& property) {
    for (const package::StandardFolder& folder : package::StandardFolders())
        if (property == folder.property)
            return true;
    return false;
}

// "C:\" or "\\server\share\": what no removal ever takes away.
bool IsVolumeRoot(const std::wstring& windowsPath) {
    // A path without a recognised root is not a root itself. Both sides go through FolderKey so
    // that they are compared in the same form.
    const std::wstring root = standin::VolumeRootOf(windowsPath);
    return !root.empty() && FolderKey(root) == FolderKey(windowsPath);
}

// Counts backslashes, so "C:\A\B\" has depth 3 and "C:\A\" depth 2. Depths compare properly only
// when the paths agree on having a trailing backslash.
size_t Depth(const std::wstring& windowsPath) {
    return static_cast<size_t>(std::count(windowsPath.begin(), windowsPath.end(), L'\\'));
}

// RemoveFile.InstallMode bits.
constexpr long kOnInstall = 1;
constexpr long kOnRemove = 2;

}  // namespace

// Leaves `kind` untouched when the action is not one of these four.
bool FileActionNamed(const std::wstring& action, FileActionKind& kind) {
    static const struct {
        const wchar_t* name;
        FileActionKind kind;
    } actions[] = {
        {L"InstallFiles", FileActionKind::InstallFiles},
        {L"RemoveFiles", FileActionKind::RemoveFiles},
        {L"CreateFolders", FileActionKind::CreateFolders},
        {L"RemoveFolders", FileActionKind::RemoveFolders},
    };
    for (const auto& known : actions) {
        if (action == known.name) {
            kind = known.kind;
            return true;
        }
    }
    return false;
}

// Puts deeper folders first so that a parent is tried after its subfolders, and drops repeats:
// "C:\A\", "C:\A\B\", "C:\A\" becomes "C:\A\B\", "C:\A\". Folders of equal depth keep the order
// they came in.
void OrderFoldersForRemoval(std::vector<std::wstring>& folders) {
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::wstring& a, const std::wstring& b) {
                         return Depth(FolderKey(a)) > Depth(FolderKey(b));
                     });
    std::set<std::wstring> seen;
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                                 [&](const std::wstring& folder) {
                                     // insert reports false for a key already seen, so the first
                                     // spelling of a folder stays and later ones go.
                                     return !seen.insert(FolderKey(folder)).second;
                                 }),
                  folders.end());
}

FilePlanner::FilePlanner(MSIHANDLE database, MSIHANDLE session, RunReport& report)
    : database_(database), session_(session), report_(report) {}

// The order of the tests decides mixed cases: a full removal wins over REINSTALL, and REINSTALL
// over a first installation. A product that is installed, with neither of the two asked for, gives
// None, and Plan then has nothing to do.
FilePlanner::Change FilePlanner::ChangeOfRun() const {
    if (IsRemoveAll(GetProperty(session_, L"REMOVE")))
        return Change::Remove;
    if (!GetProperty(session_, L"REINSTALL").empty())
        return Change::Reinstall;
    if (GetProperty(session_, L"Installed").empty())
        return Change::Install;
    return Change::None;
}

void FilePlanner::ReadTablesOnce() {
    if (tablesRead_)
        return;
    // Set before reading, so tables that turn out empty are not read again for each action.
    tablesRead_ = true;
    tables_ = package::ReadPackageFileTables(database_);
    for (const package::DirectoryRow& row : package::ReadDirectoryRows(database_))
        directories_.emplace(row.directory, row);
    for (const package::CreateFolderRow& row : tables_.createFolders)
        createdFolders_.insert(row.directory);
}

// The components whose condition holds now; a condition that does not parse
// leaves its component out, as a false one does.
std::set<std::wstring> FilePlanner::ChangingComponents(const std::wstring& action) {
    std::set<std::wstring> components;
    for (const package::ComponentRow& row : tables_.components) {
        // MSICONDITION_NONE is the answer for an empty condition, and a component without a
        // condition always takes part.
        switch (MsiEvaluateConditionW(session_, row.condition.c_str())) {
        case MSICONDITION_TRUE:
        case MSICONDITION_NONE:
            components.insert(row.component);
            break;
        case MSICONDITION_FALSE:
            break;
        default:
            // `noted_` limits this to one message per component over all actions. The prefix keeps
            // conditions apart from the directories noted in the same set, where a component and a
            // directory may share a name.
            if (noted_.insert(L"condition " + row.component).second)
                report_.ConditionDidNotParse(action + L": the condition of component " +
                                             row.component + L" does not parse (\"" +
                                             row.condition + L"\"): its files are passed over");
        }
    }
    return components;
}

// The path is the value of the property that bears the directory's name. An empty result means
// there is no path, and callers must pass over what the directory holds; the message comes once
// per directory, not once per file.
std::wstring FilePlanner::DirectoryPath(const std::wstring& directory, const std::wstring& action) {
    const std::wstring path = GetProperty(session_, directory);
    if (path.empty() && noted_.insert(L"directory " + directory).second)
        report_.FileActionFailed(action + L": the directory " + directory +
                                 L" has no path: what it holds is passed over");
    return path.empty() ? path : package::WithTrailingBackslash(path);
}

// Folders no removal takes away, however empty: the standard folders, the
// roots of the Directory table and the volumes' roots.
std::set<std::wstring> FilePlanner::ProtectedFolders() const {
    std::set<std::wstring> folders;
    for (const package::StandardFolder& folder : package::StandardFolders()) {
        const std::wstring path = GetProperty(session_, folder.property);
        if (!path.empty())
            folders.insert(FolderKey(path));
    }
    for (const auto& entry : directories_) {
        const package::DirectoryRow& row = entry.second;
        const std::wstring path = GetProperty(session_, row.directory);
        // A root of the table is a row with no parent or with itself as parent. The set holds
        // FolderKey forms, so lookups in it must use FolderKey too.
        if ((row.parent.empty() || row.parent == row.directory) && !path.empty())
            folders.insert(FolderKey(path));
    }
    return folders;
}

// The folder of `directory` and those above it in the Directory table, up to
// the first that is protected (or, with `stopAtCreatedFolder`, that a
// CreateFolder row keeps for RemoveFolders).
void FilePlanner::AddFolderChain(const std::wstring& directory, bool stopAtCreatedFolder,
                                 const std::wstring& action, std::vector<std::wstring>& folders) {
    // Remembers the keys already passed, so rows whose parents form a circle, such as A under B
    // and B under A, end the walk instead of repeating it for ever.
    std::set<std::wstring> visited;
    for (std::wstring key = directory; !key.empty() && visited.insert(key).second;) {
        const auto row = directories_.find(key);
        // Stopping here leaves out this folder and everything above it, the starting directory
        // included. With INNER under OUTER under a root row, INNER and OUTER are added and the
        // root is not.
        if (row == directories_.end() || row->second.parent.empty() || row->second.parent == key ||
            IsStandardFolder(key) || (stopAtCreatedFolder && createdFolders_.count(key)))
            return;
        const std::wstring path = DirectoryPath(key, action);
        if (path.empty() || IsVolumeRoot(path) || protected_.count(FolderKey(path)))
            return;
        // Components that share parents add the same folder several times; OrderFoldersForRemoval
        // drops the repeats afterwards.
        folders.push_back(path);
        key = row->second.parent;
    }
}

// False means the action has nothing to do in this run, and `step` is then not to be used, as it
// may have been reset or partly set. True may still come with empty lists: an installing
// InstallFiles gives true even when no file qualifies.
bool FilePlanner::Plan(FileActionKind kind, const std::wstring& action, FileStep& step) {
    const Change change = ChangeOfRun();
    if (change == Change::None)
        return false;
    ReadTablesOnce();
    step = FileStep();
    step.kind = kind;
    step.action = action;
    // Must come before the planning calls below, which consult it for removals. It is worked out
    // at each call because the properties it reads can change between actions.
    protected_ = ProtectedFolders();
    const std::set<std::wstring> components = ChangingComponents(action);
    const bool installing = change == Change::Install || change == Change::Reinstall;
    switch (kind) {
    case FileActionKind::InstallFiles:
        if (!installing)
            return false;
        PlanInstallFiles(change, components, step);
        return true;
    // Also runs while installing, because RemoveFile rows may ask for removal at that time; it
    // then counts only if such a row gave something to do.
    case FileActionKind::RemoveFiles:
        PlanRemoveFiles(change, components, step);
        return change == Change::Remove || !step.removePatterns.empty() ||
               !step.emptyFolders.empty();
    case FileActionKind::CreateFolders:
        if (!installing)
            return false;
        PlanCreateFolders(components, step);
        return !step.makeFolders.empty();
    case FileActionKind::RemoveFolders:
        if (change != Change::Remove)
            return false;
        PlanRemoveFolders(components, step);
        return !step.emptyFolders.empty();
    }
    return false;
}

void FilePlanner::PlanInstallFiles(Change change, const std::set<std::wstring>& components,
                                   FileStep& step) {
    // What a reinstallation lays out again follows REINSTALLMODE's file
    // letters: "a" every file; "p", "o", "e", "d" or "c" the missing ones
    // (the simulator compares no versions or checksums); none of them, no file.
    // A first installation lays out every file.
    bool layOutAny = true;
    step.replacePresent = change == Change::Install;
    if (change == Change::Reinstall) {
        std::wstring mode = GetProperty(session_, L"REINSTALLMODE");
        // With the default "omus", the "o" allows laying out and the absence of "a" keeps files
        // that are present, so only missing ones are laid out. A mode of "ums" has none of the
        // letters tested below and lays out nothing.
        if (mode.empty())
            mode = L"omus";
        for (wchar_t& c : mode)
            c = static_cast<wchar_t>(std::towlower(c));
        step.replacePresent = mode.find(L'a') != std::wstring::npos;
        layOutAny = mode.find_first_of(L"apoedc") != std::wstring::npos;
    }
    if (!layOutAny)
        return;
    // A File row names only its component, and the component's row gives the directory.
    std::map<std::wstring, std::wstring> componentDirectory;
    for (const package::ComponentRow& row : tables_.components)
        componentDirectory[row.component] = row.directory;
    for (const package::FileRow& row : tables_.files) {
        if (!components.count(row.component))
            continue;
        const std::wstring name = package::LongName(row.fileName);
        // The name is appended to the directory as it is, so one that carried a path would lead to
        // some other folder.
        if (!IsPlainName(name)) {
            report_.FileActionFailed(step.action + L": the file " + row.file + L" has the name \"" +
                                     name + L"\", which names no single file: not laid out");
            continue;
        }
        const std::wstring directory =
            DirectoryPath(componentDirectory[row.component], step.action);
        if (directory.empty())
            continue;
        // The file's sequence number decides which medium, and so which cabinet, it comes from.
        const package::MediaRow* medium = package::MediumOf(tables_.media, row.sequence);
        if (!medium || medium->cabinet.empty() || (row.attributes & package::kFileNotCompressed)) {
            report_.FileActionFailed(step.action + L": " + directory + name +
                                     L" is not in a cabinet (files beside the package are not "
                                     L"laid out): not laid out");
            continue;
        }
        // The File table's key goes along with the name because the cabinet stores the file under
        // that key; the name is used only on the drive.
        step.layOut.push_back({row.file, name, directory, row.size, medium->cabinet});
    }
}

void FilePlanner::PlanRemoveFiles(Change change, const std::set<std::wstring>& components,
                                  FileStep& step) {
    const bool removing = change == Change::Remove;
    if (removing) {
        std::map<std::wstring, std::wstring> componentDirectory;
        for (const package::ComponentRow& row : tables_.components) {
            componentDirectory[row.component] = row.directory;
            // With `true` the chain stops at folders that have a CreateFolder row; those are left
            // for the RemoveFolders action.
            if (components.count(row.component))
                AddFolderChain(row.directory, true, step.action, step.emptyFolders);
        }
        // The medium is not looked at here. A file that was never laid out may be in the list, and
        // performing the step passes over it when it is absent.
        for (const package::FileRow& row : tables_.files) {
            const std::wstring name = package::LongName(row.fileName);
            if (!components.count(row.component) || !IsPlainName(name))
                continue;  // never laid out
            const std::wstring directory =
                DirectoryPath(componentDirectory[row.component], step.action);
            if (!directory.empty())
                step.remove.push_back({name, directory});
        }
    }
    // RemoveFile rows: files (by name or pattern) or, without a name, the
    // folder itself when it is empty.
    for (const package::RemoveFileRow& row : tables_.removeFiles) {
        // installMode is a set of bits, so a row with 3 applies both when installing and when
        // removing, while one with 2 applies only when removing.
        const long when = removing ? kOnRemove : kOnInstall;
        if (!(row.installMode & when) || !components.count(row.component))
            continue;
        // Read directly and not through DirectoryPath, which would report an empty value as a
        // failure.
        const std::wstring folder = GetProperty(session_, row.dirProperty);
        if (folder.empty())
            continue;  // the installer passes over a row whose folder is unknown
        const std::wstring directory = package::WithTrailingBackslash(folder);
        const std::wstring pattern = package::LongName(row.fileName);
        if (row.fileName.empty()) {
            // These folders do not come through AddFolderChain, so its checks for roots and
            // protected folders are repeated here.
            if (!IsVolumeRoot(directory) && !protected_.count(FolderKey(directory)))
                step.emptyFolders.push_back(directory);
        } else if (IsPlainName(pattern, true)) {
            // A name without wildcards goes the same way and matches just itself. The pattern is
            // matched against the folder when the step is performed, not now.
            step.removePatterns.push_back({pattern, directory});
        } else {
            report_.FileActionFailed(step.action + L": the RemoveFile row " + row.key +
                                     L" names \"" + pattern +
                                     L"\", which names no file: passed over");
        }
    }
    // Sorted only now, when folders from both the components and the RemoveFile rows are in the
    // list.
    OrderFoldersForRemoval(step.emptyFolders);
}

// Folders that exist already are planned too; performing the step passes over them.
void FilePlanner::PlanCreateFolders(const std::set<std::wstring>& components, FileStep& step) {
    for (const package::CreateFolderRow& row : tables_.createFolders) {
        if (!components.count(row.component))
            continue;
        const std::wstring path = DirectoryPath(row.directory, step.action);
        if (!path.empty())
            step.makeFolders.push_back(path);
    }
}

void FilePlanner::PlanRemoveFolders(const std::set<std::wstring>& components, FileStep& step) {
    for (const package::CreateFolderRow& row : tables_.createFolders)
        if (components.count(row.component))
            AddFolderChain(row.directory, false, step.action, step.emptyFolders);
    OrderFoldersForRemoval(step.emptyFolders);
}

}  // namespace tessalinesim
