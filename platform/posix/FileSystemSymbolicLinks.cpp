// CreateSymbolicLinkW: a POSIX symbolic link whose stored text keeps the
// link's kind (FileSystemEntries.h). Like Windows, the target need not exist.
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

// The POSIX text of a Windows target: an absolute path on a mapped drive or
// share becomes its POSIX path; a path rooted without a volume ("\Apps") is
// on the link's own volume, as Windows resolves it; anything else is relative
// to the link's directory and only changes its separators. A path on a
// volume that is not mapped stays relative text that resolves to nothing, a
// link to a missing target.
bool TargetText(const std::wstring& target, const std::wstring& linkPath, std::string& text,
                DWORD& error) {
    if (target.empty()) {
        error = ERROR_INVALID_PARAMETER;
        return false;
    }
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
    if (!absolute.empty()) {
        ResolvedPath resolved = ResolveWindowsPath(absolute);
        if (resolved.mapped) {
            text = resolved.posix + (resolved.trailingSeparator ? "/" : "");
            return true;
        }
        // One name in the link's own directory, with its separators kept as
        // characters: it can reach nothing ("//server" would be a POSIX root).
        for (wchar_t& c : absolute)
            if (c == L'/')
                c = L'\\';
        text = "./" + ToUtf8(absolute);
        return true;
    }
    std::wstring relative = target;
    for (wchar_t& c : relative)
        if (c == L'\\')
            c = L'/';
    text = ToUtf8(relative);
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
    if (FailsByInjection("CreateSymbolicLinkW", ERROR_PRIVILEGE_NOT_HELD))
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
    ResolvedPath link;
    if (!ResolveForCall(linkPath, link))
        return FALSE;
    const bool directoryLink = (flags & SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
    if (link.driveRoot) {
        SetThreadLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // Only a directory may be named with a trailing separator.
    if (link.trailingSeparator && !directoryLink) {
        SetThreadLastError(kErrorInvalidName);
        return FALSE;
    }
    std::string target;
    DWORD error = ERROR_SUCCESS;
    if (!TargetText(targetPath, linkPath, target, error)) {
        SetThreadLastError(error);
        return FALSE;
    }
    if (symlink(EncodeLinkText(target, directoryLink).c_str(), link.posix.c_str()) != 0) {
        int failure = errno;
        // A missing or unusable parent is a path that was not found.
        SetThreadLastError(failure == ENOENT || failure == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                   : PathError(failure, link));
        return FALSE;
    }
    SetThreadLastError(ERROR_SUCCESS);
    return TRUE;
}
