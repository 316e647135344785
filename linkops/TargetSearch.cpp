#include "linkops/TargetSearch.h"

#include "sources/stdInstallLib/SystemOwner.h"
#include "linkops/PathHelpers.h"
#include "linkops/RedirectionCheck.h"
#include "linkops/SplitString.h"
#include "linkops/TrustedOwner.h"
#include "linkops/VersionOrder.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/CallCheck.h"

namespace linkops {

namespace {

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

// The directory is kept or left out, and the log says which. Only a
// directory SYSTEM, Administrators or TrustedInstaller owns is kept when
// `trustedOnly`: an elevated action must not point a link at what an
// ordinary user made beside the old target.
void Consider(const std::wstring& searchDirectory, const std::wstring& name,
              const std::vector<std::wstring>& excludeItems, bool trustedOnly,
              std::vector<std::wstring>& candidates, const msistd::CSession& session) {
    session.Log(L"Find directories: Checking directory found on exclude filter");
    for (const std::wstring& item : excludeItems) {
        if (name.find(item) != std::wstring::npos) {
            session.Log(L"Find directories: directory excluded: " + name);
            return;
        }
    }
    std::wstring why;
    if (trustedOnly &&
        !OwnedByTrustedAccount(searchDirectory + L"\\" + name, L"a directory", why)) {
        session.Log(L"Find directories: directory skipped: " + name + L": " + why);
        return;
    }
    session.Log(L"Find directories: directory included: " + name);
    candidates.push_back(name);
}

// Where the written old target names its directory: the text before its
// last separator (either kind), and whether it has one.
bool WrittenDirectory(const std::wstring& target, std::wstring& directory) {
    const std::wstring::size_type separator = target.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return false;
    directory = target.substr(0, separator);
    return true;
}

}  // namespace

std::vector<std::wstring> FindDirectories(const std::wstring& searchDirectory,
                                          const std::vector<std::wstring>& excludeItems,
                                          bool trustedOnly, const msistd::CSession& session) {
    std::vector<std::wstring> candidates;
    WIN32_FIND_DATAW entry;
    msistd::FindHandle listing(
        FindFirstFileW((SystemPath(searchDirectory) + L"\\*").c_str(), &entry));
    if (!listing.Valid())
        return candidates;
    do {
        if (IsDotEntry(entry.cFileName) || !IsPlainDirectory(entry.dwFileAttributes))
            continue;
        Consider(searchDirectory, entry.cFileName, excludeItems, trustedOnly, candidates, session);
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

    // The search directory is that of the old target as the system reads
    // it (a relative one from the link's directory); a trailing separator
    // would make the old target its own search directory, and the link
    // name empty (an item found in every name).
    const std::wstring target = StripTrailingSeparator(oldTarget);
    std::wstring fullLink;
    std::wstring fullTarget;
    if (!FullPath(linkPath, fullLink) || !FullTargetPath(fullLink, target, fullTarget)) {
        session.Log(L"No suitable targets were found in " + target);
        return std::wstring();
    }
    const std::wstring searchDirectory = ParentPath(fullTarget);
    const std::wstring linkName = LastPathComponent(StripTrailingSeparator(fullLink));

    std::vector<std::wstring> excludeItems = SplitString(exclude, L"|");
    if (!linkName.empty())
        excludeItems.push_back(linkName);

    // An elevated action lists nothing reached through a link that an
    // ordinary user could have made, and takes only directories it may
    // trust; a missing directory has nothing to list.
    RedirectionCheck check(session);
    std::vector<std::wstring> candidates;
    if (check.Allows(searchDirectory) && check.MissingLevelEnd() == std::wstring::npos)
        candidates = FindDirectories(searchDirectory, excludeItems, check.Elevated(), session);
    if (candidates.empty()) {
        session.Log(L"No suitable targets were found in " + searchDirectory);
        return std::wstring();
    }
    SortByVersion(candidates);
    // The new target is written as the old one was: an absolute one as the
    // system reads it, a relative one beside the old one, relative too.
    std::wstring newTarget = searchDirectory + L"\\" + candidates.back();
    std::wstring writtenDirectory;
    if (!IsAbsolutePath(target))
        newTarget = WrittenDirectory(target, writtenDirectory)
                        ? writtenDirectory + L"\\" + candidates.back()
                        : candidates.back();
    session.Log(L"New target is found: " + newTarget);
    return newTarget;
}

}  // namespace linkops
