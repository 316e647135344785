#include "linkops/TargetSearch.h"

#include "linkops/FindHandle.h"
#include "linkops/PathHelpers.h"
#include "linkops/RedirectionCheck.h"
#include "linkops/SplitString.h"
#include "linkops/VersionOrder.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/CallCheck.h"

namespace linkops {

namespace {

std::wstring StripTrailingBackslash(const std::wstring& path) {
    if (!path.empty() && path.back() == L'\\')
        return path.substr(0, path.size() - 1);
    return path;
}

bool IsDotEntry(const wchar_t* name) {
    return (name[0] == L'.' && name[1] == L'\0') ||
           (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

// A real directory: symbolic links, junctions and mount points are reparse
// points and never candidates.
bool IsPlainDirectory(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The directory is kept or left out, and the log says which.
void Consider(const std::wstring& name, const std::vector<std::wstring>& excludeItems,
              std::vector<std::wstring>& candidates, const msistd::CSession& session) {
    session.Log(L"Find directories: Checking directory found on exclude filter");
    for (const std::wstring& item : excludeItems) {
        if (name.find(item) != std::wstring::npos) {
            session.Log(L"Find directories: directory excluded: " + name);
            return;
        }
    }
    session.Log(L"Find directories: directory included: " + name);
    candidates.push_back(name);
}

}  // namespace

std::vector<std::wstring> FindDirectories(const std::wstring& searchDirectory,
                                          const std::vector<std::wstring>& excludeItems,
                                          const msistd::CSession& session) {
    std::vector<std::wstring> candidates;
    WIN32_FIND_DATAW entry;
    FindHandle listing(FindFirstFileW((searchDirectory + L"\\*").c_str(), &entry));
    if (!listing.Valid())
        return candidates;
    do {
        if (IsDotEntry(entry.cFileName) || !IsPlainDirectory(entry.dwFileAttributes))
            continue;
        Consider(entry.cFileName, excludeItems, candidates, session);
    } while (FindNextFileW(listing.Get(), &entry));
    const DWORD lastError = GetLastError();
    if (lastError != ERROR_NO_MORE_FILES) {
        session.Log(L"Find directories: Failed while looping through files in directory: " +
                    msistd::SystemErrorText(lastError));
    }
    return candidates;
}

std::wstring SearchNewTarget(const std::wstring& linkPath, const std::wstring& oldTarget,
                             const std::wstring& exclude, const msistd::CSession& session) {
    session.Log(L"Searching new target for the link: " + linkPath);

    // A trailing backslash would make the link name empty (an item found in
    // every name) and the old target its own search directory.
    const std::wstring target = StripTrailingBackslash(oldTarget);
    const std::wstring linkName = LastPathComponent(StripTrailingBackslash(linkPath));
    // The new target is written as the old one was: beside it, relative when
    // it was relative. A relative name without a backslash stands in the
    // link's own directory. What is listed is what the link would reach.
    const bool relative = !IsAbsolutePath(target);
    const bool besideTheLink = relative && target.find(L'\\') == std::wstring::npos;
    const std::wstring writtenDirectory = besideTheLink ? std::wstring() : ParentPath(target);
    std::wstring searchDirectory = writtenDirectory;
    if (besideTheLink)
        searchDirectory = ParentPath(StripTrailingBackslash(linkPath));
    else if (relative && writtenDirectory.empty())  // "\App 1.2": the volume's root
        searchDirectory = VolumeRoot(linkPath);
    else if (relative)
        searchDirectory = ResolveFromLink(linkPath, writtenDirectory);

    std::vector<std::wstring> excludeItems = SplitString(exclude, L"|");
    if (!linkName.empty())
        excludeItems.push_back(linkName);

    // An elevated action lists nothing reached through a link that an
    // ordinary user could have made; a missing directory has nothing to list.
    RedirectionCheck check(session);
    std::vector<std::wstring> candidates;
    if (check.Allows(searchDirectory) && check.MissingLevelEnd() == std::wstring::npos)
        candidates = FindDirectories(searchDirectory, excludeItems, session);
    if (candidates.empty()) {
        session.Log(L"No suitable targets were found in " + searchDirectory);
        return std::wstring();
    }
    SortByVersion(candidates);
    const std::wstring newTarget =
        besideTheLink ? candidates.back() : writtenDirectory + L"\\" + candidates.back();
    session.Log(L"New target is found: " + newTarget);
    return newTarget;
}

}  // namespace linkops
