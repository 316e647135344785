// CreateSymbolicLinkW: a POSIX symbolic link whose stored text keeps the
// link's kind and leads where the Windows link leads (FileSystemEntries.h).
// Like Windows, the target need not exist.
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "FileSystemEntries.h"
#include "FileSystemPaths.h"
#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "WideText.h"

namespace standin {
namespace {

std::atomic<bool> privilegeHeld{true};
std::atomic<bool> creationStubbed{false};

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The names of a relative Windows target, either separator, "." dropped.
std::vector<std::string> RelativeNames(const std::wstring& target) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = start;
        while (end < target.size() && !IsSeparator(target[end]))
            ++end;
        const std::wstring name = target.substr(start, end - start);
        if (!name.empty() && name != L".")
            names.push_back(ToUtf8(name));
        start = end + 1;
    }
    return names;
}

// The stored text for a link at `link` (found) to the Windows `target`:
// relative to the link's directory for a target on the link's own volume,
// whether Windows holds it as relative (resolved from the link's directory,
// ".." never above the root) or as absolute ("C:\...", or "\..." on the
// link's volume); a POSIX path for another mapped volume; a name that
// reaches nothing for a volume that is not mapped.
bool TargetText(const std::wstring& target, const std::wstring& linkPath, const FoundPath& link,
                LinkText& text, DWORD& error) {
    if (target.empty()) {
        error = ERROR_INVALID_PARAMETER;
        return false;
    }
    const std::vector<std::string> linkDirectory(link.names.begin(), link.names.end() - 1);
    std::wstring absolute;
    if (IsAbsoluteWindowsPath(target)) {
        absolute = target;
    } else if (IsSeparator(target[0])) {
        if (target.size() > 1 && IsSeparator(target[1])) {
            error = ERROR_PATH_NOT_FOUND;
            return false;
        }
        absolute = VolumeRootOf(linkPath) + target;
    }
    if (absolute.empty()) {
        std::vector<std::string> aim = linkDirectory;
        for (const std::string& name : RelativeNames(target)) {
            if (name != "..")
                aim.push_back(name);
            else if (!aim.empty())
                aim.pop_back();
        }
        SpellAsTheTree(link.volume, aim);
        text.form = LinkText::Form::Relative;
        text.body = RelativePosixPath(linkDirectory, aim);
        return true;
    }
    // Where the target's text leads, by its text alone: a link points at a
    // name, and at whatever stands there when it is followed.
    Volume volume;
    std::vector<std::string> names;
    bool trailingSeparator = false;
    if (SplitWindowsPath(absolute, volume, names, trailingSeparator) != ERROR_SUCCESS) {
        // One name in the link's own directory, with its separators kept as
        // characters: it can reach nothing ("//server" would be a POSIX root).
        for (wchar_t& c : absolute)
            if (c == L'/')
                c = L'\\';
        text.form = LinkText::Form::Relative;
        text.body = "./" + ToUtf8(absolute);
        return true;
    }
    SpellAsTheTree(volume, names);
    if (volume.key != link.volume.key) {
        FoundPath elsewhere;
        elsewhere.volume = volume;
        elsewhere.names = names;
        text.form = LinkText::Form::PosixAbsolute;
        text.body = elsewhere.Posix();
        return true;
    }
    text.form = LinkText::Form::VolumeAbsolute;
    text.body = RelativePosixPath(linkDirectory, names);
    return true;
}

}  // namespace

void SetSymbolicLinkPrivilege(bool held) {
    privilegeHeld = held;
}

void SetSymbolicLinkCreationStubbed(bool stubbed) {
    creationStubbed = stubbed;
}

}  // namespace standin

extern "C" BOOLEAN WINAPI CreateSymbolicLinkW(LPCWSTR linkPath, LPCWSTR targetPath, DWORD flags) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_PRIVILEGE_NOT_HELD))
        return FALSE;
    if (!linkPath || !targetPath ||
        (flags & ~(SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))) {
        SetThreadLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!privilegeHeld) {
        SetThreadLastError(ERROR_PRIVILEGE_NOT_HELD);
        return FALSE;
    }
    if (creationStubbed)
        return TRUE;
    FoundPath link;
    const DWORD found = FindPath(linkPath, link);
    if (found != ERROR_SUCCESS) {
        SetThreadLastError(found);
        return FALSE;
    }
    const bool directoryLink = (flags & SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
    if (link.driveRoot || link.entry.kind != EntryKind::Missing) {
        SetThreadLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // Only a directory may be named with a trailing separator.
    if (link.trailingSeparator && !directoryLink) {
        SetThreadLastError(kErrorInvalidName);
        return FALSE;
    }
    LinkText text;
    DWORD error = ERROR_SUCCESS;
    if (!TargetText(targetPath, linkPath, link, text, error)) {
        SetThreadLastError(error);
        return FALSE;
    }
    text.directory = directoryLink;
    if (symlinkat(EncodeLinkText(text).c_str(), link.parent.Get(), link.Name()) != 0) {
        const int failure = errno;
        SetThreadLastError(failure == ENOENT || failure == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                   : Win32ErrorFromErrno(failure));
        return FALSE;
    }
    SetThreadLastError(ERROR_SUCCESS);
    return TRUE;
}
