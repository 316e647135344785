/*
 * Formats the link and target path of each row in the session and compares them with what the
 * package itself installs. The checker first takes a picture of the package: its files and
 * folders, the standard folders that have a value, and whether it is 32-bit. Each row then goes
 * from checks on the bare text to checks on the place, and the latter need an absolute path.
 * Places meet as folder keys, so a file, a folder and a parent can be looked up in the same form.
 * Costing must be done before the checker is built, because the picture is read from directory
 * properties.
 */
#include "CheckLinkPaths.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <set>

#include "DllChoice.h"
#include "Recipe.h"
#include "RowReferences.h"
#include "linkops/PathHelpers.h"
#include "module/CollapseBackslashes.h"
#include "tools/package/FileNames.h"
#include "tools/package/LongName.h"
#include "tools/package/PackageFileTables.h"
#include "tools/package/PackageSummary.h"
#include "tools/package/SessionProperties.h"
#include "tools/package/StandardFolders.h"

namespace tessaline {
namespace {

// The volume root `path` starts with, as written, read as the stand-in's
// file system reads it: "\\.\name" is the share "name" of the server ".";
// after "\\?\" only a backslash separates; and "C:name", relative to the
// drive's current folder, has none.
std::wstring VolumeRootOf(const std::wstring& path) {
    const bool longPath = path.rfind(L"\\\\?\\", 0) == 0;
    const auto separator = [longPath](wchar_t c) { return c == L'\\' || (!longPath && c == L'/'); };
    // This form is handled before linkops is asked, and its root ends before the next separator:
    // "\\.\disk\a" gives "\\.\disk". With no name after the dot, as in "\\.\\a", the loop does not
    // move and the root is empty.
    if (path.size() > 4 && separator(path[0]) && separator(path[1]) && path[2] == L'.' &&
        separator(path[3])) {
        size_t end = 4;
        while (end < path.size() && !separator(path[end]))
            ++end;
        return end > 4 ? path.substr(0, end) : std::wstring();
    }
    // linkops reads '/' as a separator everywhere: hide it in a long path.
    std::wstring read = path;
    // One character replaces one character, so the length of the root found in `read` also cuts
    // the right piece from `path`, which keeps its own spelling.
    if (longPath)
        std::replace(read.begin(), read.end(), L'/', L'\uFFFF');
    const std::wstring root = path.substr(0, linkops::VolumeRoot(read).size());
    // For "C:name" the character after the colon is no separator, so there is no root. "C:" alone
    // and "C:\name" get past this test.
    if (!root.empty() && root.back() == L':' && path.size() > root.size() &&
        !separator(path[root.size()]))
        return std::wstring();
    return root;
}

using package::FolderKey;

// The longest name of one file or folder, and the longest path the
// installer's processes take without "\\?\" (MAX_PATH less its null).
constexpr size_t kLongestName = 255;
constexpr size_t kLongestPath = 259;

// The folders that exist on 64-bit Windows alone.
const wchar_t* const k64BitFolders[] = {L"System64Folder", L"ProgramFiles64Folder",
                                        L"CommonFiles64Folder"};

// The path without its last name, as a folder key; empty for a root.
std::wstring ParentKey(const std::wstring& path) {
    // Relies on a folder key ending in a backslash: "c:\apps\one\" loses it, and the cut after the
    // last remaining one gives "c:\apps\", again a key. A drive root leaves "c:", which has no
    // backslash, hence the empty result. The key must not be empty, since pop_back on an empty
    // string is undefined; callers pass absolute paths.
    std::wstring key = FolderKey(path);
    key.pop_back();
    const size_t slash = key.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : key.substr(0, slash + 1);
}

std::wstring LastName(const std::wstring& path) {
    // Works on the path as written, not on its key, because the name is quoted in a finding.
    // "C:\Apps\App 1.2\" gives "App 1.2".
    std::wstring key = path;
    while (!key.empty() && (key.back() == L'\\' || key.back() == L'/'))
        key.pop_back();
    const size_t slash = key.find_last_of(L"\\/");
    return slash == std::wstring::npos ? key : key.substr(slash + 1);
}

// What the package lays out, as folder keys: its files, the folders that
// hold them, and every folder of its Directory table on their way up.
struct PackageLayout {
    std::set<std::wstring> files;
    std::set<std::wstring> fileFolders;  // the folders of its components with files
    std::set<std::wstring> folders;      // those, the CreateFolder ones and those above
};

// Joins the Directory, Component, CreateFolder and File rows in memory and takes each real path
// from the session, where a costed directory is a property of the same name.
PackageLayout ReadLayout(const PackageView& package, MSIHANDLE session) {
    const package::PackageFileTables tables = package::ReadPackageFileTables(package.database);
    std::set<std::wstring> standard;
    for (const package::StandardFolder& folder : package::StandardFolders())
        standard.insert(folder.property);
    std::map<std::wstring, std::wstring> parents;
    for (const package::DirectoryRow& row : package::ReadDirectoryRows(package.database))
        parents[row.directory] = row.parent;
    PackageLayout layout;
    // The folder of `directory` and those above it, to the first standard
    // folder or root (which are not the package's).
    const auto addFolders = [&](std::wstring directory) {
        // A walk can take no more steps than there are Directory rows, so rows that name each
        // other as parents cannot make it loop forever. The count() test also keeps the lookup
        // below from adding a row that does not exist.
        for (size_t steps = 0;
             steps < parents.size() && parents.count(directory) && !standard.count(directory);
             ++steps) {
            const std::wstring& parent = parents[directory];
            const std::wstring path = package::GetProperty(session, directory);
            // A root has no parent or names itself, and it is left out. A directory without a path
            // ends the walk too, so nothing above it is added from here.
            if (parent.empty() || parent == directory || path.empty())
                return;
            layout.folders.insert(FolderKey(path));
            directory = parent;
        }
    };
    std::map<std::wstring, std::wstring> componentFolders;
    // This loop must come before the one over the files, which finds its folders in
    // componentFolders. A component without files still adds its folders to `folders`, but not to
    // `fileFolders`.
    for (const package::ComponentRow& component : tables.components) {
        componentFolders[component.component] = package::GetProperty(session, component.directory);
        addFolders(component.directory);
    }
    for (const package::CreateFolderRow& row : tables.createFolders)
        addFolders(row.directory);
    for (const package::FileRow& file : tables.files) {
        // A file whose component is not in the table gets an empty string here and is skipped like
        // one whose folder has no path.
        const std::wstring folder = componentFolders[file.component];
        if (folder.empty())
            continue;
        layout.fileFolders.insert(FolderKey(folder));
        // The file's path goes through FolderKey as well, so that one key made from a link or
        // target path can be looked up among files and folders alike.
        layout.files.insert(
            FolderKey(package::WithTrailingBackslash(folder) + package::LongName(file.fileName)));
    }
    return layout;
}

class PathChecker {
public:
    PathChecker(const PackageView& package, MSIHANDLE session, Findings& findings)
        : session_(session), findings_(findings), layout_(ReadLayout(package, session)) {
        // A template of any platform other than X86 leaves the flag false, and the check for
        // 64-bit folders then does nothing.
        thirtyTwoBit_ =
            PlatformOfTemplate(package::SummaryTemplate(package.database)) == PackagePlatform::X86;
        for (const package::StandardFolder& folder : package::StandardFolders()) {
            const std::wstring path = package::GetProperty(session, folder.property);
            if (!path.empty())
                standardFolders_.insert(FolderKey(path));
        }
    }

    // The order matters: the text checks take any path, while the layout lookups need absolute
    // ones. A link path that is not absolute ends the row here, and CheckLinks reports it as
    // TSL033.
    void Check(const LinkTableRow& row) {
        const std::wstring symlink = Formatted(row.symlink);
        const std::wstring target = Formatted(row.target);
        CheckText(row, L"Symlink_", symlink);
        CheckText(row, L"Target_", target);
        Check64BitFolders(row);
        if (!linkops::IsAbsolutePath(symlink))
            return;
        // This finding does not end the row, so the target is still checked.
        if (layout_.files.count(FolderKey(symlink)) || layout_.folders.count(FolderKey(symlink)))
            findings_.Error("TSL057", kTableName, row.key,
                            L"the link path " + symlink +
                                L" is one of the package's own files or folders: CreateLinks "
                                L"never replaces a real file or folder, and the link is not made",
                            L"give the link a path of its own");
        if (!linkops::IsAbsolutePath(target))
            return;
        const std::wstring targetKey = FolderKey(target);
        // All three tests are needed. If the package installs C:\App\tool.exe, the target
        // C:\App\tol.exe has its parent in fileFolders but is itself neither file nor folder, so
        // it is reported. A target in a folder that gets no files from the package raises nothing.
        if (layout_.fileFolders.count(ParentKey(target)) && !layout_.files.count(targetKey) &&
            !layout_.folders.count(targetKey))
            findings_.Warning("TSL056", kTableName, row.key,
                              L"the target " + target +
                                  L" lies in a folder of the package but names none of its files "
                                  L"or folders (a misspelt name?): CreateLinks finds no target",
                              L"name a file or folder the package installs");
        // wcstol reads the leading number, so an empty column or plain words count as 0 and skip
        // the search check. CheckLinks decides in the same way whether a row re-targets.
        if (std::wcstol(row.reTarget.c_str(), nullptr, 10) != 0)
            CheckReTargetSearch(row, target);
    }

private:
    std::wstring Formatted(const std::wstring& raw) const {
        // Collapsing backslash runs as FormatPath in CheckLinks does keeps both sets of checks on
        // the same text.
        return actions::CollapseBackslashes(package::FormatText(session_, raw));
    }

    // The names after the volume root: characters Windows refuses, names or
    // a path too long, and trailing dots and spaces, which Windows drops.
    void CheckText(const LinkTableRow& row, const std::wstring& column, const std::wstring& path) {
        if (path.empty())
            return;
        const bool extended = path.rfind(L"\\\\?\\", 0) == 0;
        // A path of 259 characters passes and one of 260 is an error. The check goes on to the
        // names, so a long path may also get a finding about one of them.
        if (!extended && path.size() > kLongestPath)
            findings_.Error("TSL058", kTableName, row.key,
                            column + L" is " + std::to_wstring(path.size()) +
                                L" characters long: Windows takes " +
                                std::to_wstring(kLongestPath) + L" at most",
                            L"shorten the path");
        const std::wstring root = VolumeRootOf(path);
        size_t start = root.size();
        // `end` runs one past the last character so that a final name without a separator is
        // checked too. For "App\x" after the root, the stop at the backslash gives "App" and the
        // stop at the end gives "x".
        for (size_t end = start; end <= path.size(); ++end) {
            if (end < path.size() && path[end] != L'\\' && path[end] != L'/')
                continue;
            const std::wstring name = path.substr(start, end - start);
            start = end + 1;
            // "." and ".." have to be passed over before the test for trailing dots, which would
            // otherwise warn about both.
            if (name.empty() || name == L"." || name == L"..")
                continue;
            if (!package::IsPlainName(name) || name.size() > kLongestName) {
                findings_.Error(
                    "TSL058", kTableName, row.key,
                    column + L" holds the name \"" + name + L"\", which Windows refuses" +
                        (name.size() > kLongestName
                             ? L": longer than " + std::to_wstring(kLongestName) + L" characters"
                             : L": it may not hold < > : \" | ? * or a control character"),
                    L"rename it");
                // The first name with a finding ends the column, here and after the warning below.
                return;
            }
            if (name.back() == L'.' || name.back() == L' ') {
                findings_.Warning("TSL059", kTableName, row.key,
                                  column + L" holds the name \"" + name +
                                      L"\": Windows drops its trailing dots and spaces",
                                  L"write the name without them");
                return;
            }
        }
    }

    void Check64BitFolders(const LinkTableRow& row) {
        if (!thirtyTwoBit_)
            return;
        // Reads the references in the row as written, since the formatted path no longer shows
        // which property a folder came from. Each folder is reported once for the row, whichever
        // path names it.
        const RowReferences references = ReferencesOf(row);
        for (const wchar_t* folder : k64BitFolders)
            if (references.inPaths.count(folder))
                findings_.Error("TSL060", kTableName, row.key,
                                L"a path refers to [" + std::wstring(folder) +
                                    L"] in a 32-bit package: 32-bit Windows does not set it, "
                                    L"and the 32-bit DLL sees the 32-bit folders in its place "
                                    L"(System32 reads as SysWOW64)",
                                L"build a 64-bit package with the x64 DLL for 64-bit folders");
    }

    // The search for a new target lists the folder beside the old one and
    // takes the newest by the numbers in the names.
    void CheckReTargetSearch(const LinkTableRow& row, const std::wstring& target) {
        // Both tests compare whole keys, so only the folder directly above the target counts.
        // "C:\App 1.2" has the parent "c:\", the key of its own volume root, and is reported,
        // while "C:\Apps\App 1.2" is not reported on that ground.
        const std::wstring parent = ParentKey(target);
        if (standardFolders_.count(parent) || parent == FolderKey(VolumeRootOf(target)))
            findings_.Warning("TSL061", kTableName, row.key,
                              L"the target " + target +
                                  L" lies directly in a standard folder: a re-target search "
                                  L"there may pick folders that have nothing to do with it "
                                  L"(Windows NT, Temp...)",
                              L"keep the versions in a folder of their own, such as "
                              L"[INSTALLDIR]Apps\\App 1.2");
        const std::wstring name = LastName(target);
        // One digit anywhere in the name is enough: "App 1.2" passes and "App" is reported.
        if (name.find_first_of(L"0123456789") == std::wstring::npos)
            findings_.Warning("TSL062", kTableName, row.key,
                              L"the target's name \"" + name +
                                  L"\" holds no version number: a re-target search orders "
                                  L"the folders beside it by the numbers in their names",
                              L"name the target with its version (App 1.2), or set ReTarget_ "
                              L"to 0");
    }

    MSIHANDLE session_;
    Findings& findings_;
    // Read once in the constructor and constant from then on, so each row is compared with the
    // same picture of the package.
    const PackageLayout layout_;
    bool thirtyTwoBit_ = false;
    std::set<std::wstring> standardFolders_;
};

}  // namespace

void CheckLinkPaths(const PackageView& package, MSIHANDLE session,
                    const std::vector<LinkTableRow>& rows, Findings& findings) {
    // One checker serves all rows, so the package's tables are read once and not for each row.
    PathChecker checker(package, session, findings);
    for (const LinkTableRow& row : rows)
        checker.Check(row);
}

}  // namespace tessaline
