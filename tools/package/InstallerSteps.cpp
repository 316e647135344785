#include "InstallerSteps.h"

#include "CustomActionKind.h"
#include "LongName.h"
#include "PackageSession.h"
#include "SessionProperties.h"

namespace package {

InstallerSteps::InstallerSteps(MSIHANDLE database, MSIHANDLE session)
    : database_(database), session_(session) {}

bool InstallerSteps::Take(const SequenceRow& row,
                          const std::map<std::wstring, CustomAction>& actions,
                          std::vector<std::wstring>& notes) {
    if (row.action == L"CostFinalize") {
        Cost(notes);
        return true;
    }
    const auto found = actions.find(row.action);
    if (found == actions.end())
        return false;
    const CustomAction& action = found->second;
    switch (ClassifyCustomAction(action.type, action.target)) {
    case CustomActionKind::SetProperty:
        SetProperty(session_, FormatText(session_, action.source),
                    FormatText(session_, action.target));
        return true;
    case CustomActionKind::SetDirectory:
        SetDirectory(row.action, action, notes);
        return true;
    default:
        return false;
    }
}

void InstallerSteps::Cost(std::vector<std::wstring>& notes) {
    if (!costed_) {
        directories_ = ReadDirectoryRows(database_);
        files_ = ReadPackageFileTables(database_);
    }
    costed_ = true;
    // A directory whose property is set stays there; when a walk costs
    // twice, one whose property changed since the first moves.
    for (const DirectoryRow& row : directories_) {
        const std::wstring path = GetProperty(session_, row.directory);
        const auto costed = paths_.find(row.directory);
        if (!path.empty() &&
            (costed == paths_.end() || costed->second != WithTrailingBackslash(path)))
            placed_[row.directory] = path;
    }
    PlaceDirectories(notes);
    PlaceFilesAndComponents();
}

void InstallerSteps::PlaceDirectories(std::vector<std::wstring>& notes) {
    const auto placement = [this](const std::wstring& name) {
        if (name == L"ROOTDRIVE")
            return GetProperty(session_, name);
        const auto found = placed_.find(name);
        return found == placed_.end() ? std::wstring() : found->second;
    };
    paths_.clear();
    for (const ResolvedDirectory& resolved : ResolveDirectories(directories_, placement, notes)) {
        SetProperty(session_, resolved.directory, resolved.path);
        paths_[resolved.directory] = resolved.path;
    }
}

// "[#file]" and "[!file]" give the file's path while its component is
// installed or being installed, also while it is removed (its installed
// state counts then); "[$component]" gives the component's folder while it
// is installed or reinstalled, nothing while it is removed or left as it is
// ("Formatted", Windows Installer). A component whose condition is false
// never is.
void InstallerSteps::PlaceFilesAndComponents() {
    const bool removing = IsRemoveAll(GetProperty(session_, L"REMOVE"));
    const bool changing =
        GetProperty(session_, L"Installed").empty() || !GetProperty(session_, L"REINSTALL").empty();
    std::map<std::wstring, std::wstring> references;
    std::map<std::wstring, std::wstring> folders;  // component -> its folder
    for (const ComponentRow& component : files_.components) {
        const MSICONDITION holds = EvaluateCondition(session_, component.condition);
        const auto path = paths_.find(component.directory);
        if ((holds != MSICONDITION_TRUE && holds != MSICONDITION_NONE) || path == paths_.end())
            continue;
        folders[component.component] = path->second;
        if (changing && !removing)
            references[L"$" + component.component] = path->second;
    }
    for (const FileRow& file : files_.files) {
        const auto folder = folders.find(file.component);
        if (folder == folders.end())
            continue;
        const std::wstring path = folder->second + LongName(file.fileName);
        references[L"#" + file.file] = path;
        references[L"!" + file.file] = path;  // outside Registry and IniFile: as "#"
    }
    SetCostedReferences(session_, std::move(references));
}

// MsiSetTargetPath: the directory moves, and with it every directory below
// it that its own property did not place.
void InstallerSteps::SetDirectory(const std::wstring& action, const CustomAction& setter,
                                  std::vector<std::wstring>& notes) {
    if (!costed_) {
        notes.push_back(action + L" sets the directory " + setter.source +
                        L" (type 35) before CostFinalize has placed the directories: the "
                        L"installer refuses it there (ICE12); the action is not run");
        return;
    }
    bool known = false;
    for (const DirectoryRow& row : directories_)
        known = known || row.directory == setter.source;
    if (!known) {
        notes.push_back(action + L" sets the directory " + setter.source +
                        L", which is not in the Directory table: the action is not run");
        return;
    }
    const std::wstring path = FormatText(session_, setter.target);
    if (path.empty()) {
        notes.push_back(action + L" sets the directory " + setter.source +
                        L" to nothing: the action is not run");
        return;
    }
    placed_[setter.source] = WithTrailingBackslash(path);
    std::vector<std::wstring> noted;  // when CostFinalize placed them
    PlaceDirectories(noted);
    PlaceFilesAndComponents();
}

}  // namespace package
