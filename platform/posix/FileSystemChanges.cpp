/*
 * Removes and renames entries through directory descriptors, turning errno into the Windows code a
 * caller expects. Only after the host's change has succeeded is the bookkeeping brought into line:
 * a moved link's text first, then the marks tests planted by path.
 */
#include "FileSystemChanges.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "Kernel32Errors.h"

namespace standin {
namespace {

std::string PosixOf(const Volume& volume, const std::vector<std::string>& names) {
    FoundPath path;
    path.volume = volume;
    path.names = names;
    return path.Posix();
}

// {"a", "b"} gives {"a"}; an empty list stays empty instead of stepping before its start.
std::vector<std::string> DirectoryOf(const std::vector<std::string>& names) {
    return std::vector<std::string>(names.begin(), names.end() - (names.empty() ? 0 : 1));
}

// A link held as absolute is stored relative to its directory (so that a
// copy of the tree resolves in the copy): moved to another directory, its
// text is written anew for the new place.
void KeepAbsoluteLinkAim(int directory, const std::vector<std::string>& fromNames,
                         const std::vector<std::string>& toNames) {
    const std::string& name = toNames.back();
    std::string stored;
    if (!ReadLinkTextAt(directory, name, stored))
        return;
    LinkText text = DecodeLinkText(stored);
    const std::vector<std::string> from = DirectoryOf(fromNames);
    const std::vector<std::string> to = DirectoryOf(toNames);
    // Within one directory the stored relative text still leads to the same place.
    if (text.form != LinkText::Form::VolumeAbsolute || from == to)
        return;
    Volume ignored;
    std::vector<std::string> aim;
    if (!LinkDestination(Volume(), from, stored, ignored, aim))
        return;
    // Moved from directory {"a"} to {"b", "c"}, a link aimed at {"t"} gets the body "../../t".
    text.body = RelativePosixPath(to, aim);
    // POSIX cannot edit a link's text in place, so a new link is made beside it and renamed over
    // it; the name is at no moment without an entry.
    const std::string fresh = "." + name + ".relinked";
    if (symlinkat(EncodeLinkText(text).c_str(), directory, fresh.c_str()) != 0)
        return;
    if (renameat(directory, fresh.c_str(), directory, name.c_str()) != 0)
        unlinkat(directory, fresh.c_str(), 0);
}

}  // namespace

DWORD RemoveAt(int directory, const std::string& name, EntryKind kind,
               const std::string& posixPath) {
    // A directory link is a symbolic link to the host, so it is unlinked like a file.
    const int flags = kind == EntryKind::Directory ? AT_REMOVEDIR : 0;
    if (unlinkat(directory, name.c_str(), flags) != 0) {
        const int error = errno;
        // POSIX lets a host report a directory that is not empty with either of these.
        if (error == ENOTEMPTY || error == EEXIST)
            return ERROR_DIR_NOT_EMPTY;
        return error == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(error);
    }
    // Otherwise a later entry at this path could take over the mark.
    ForgetPlantedMarks(posixPath);
    return ERROR_SUCCESS;
}

DWORD RenameAt(int fromDirectory, const Volume& volume, const std::vector<std::string>& fromNames,
               int toDirectory, const std::vector<std::string>& toNames, bool replace) {
    // The kernel itself refuses an existing target with EEXIST, leaving no gap between a check and
    // the rename.
    const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
    if (renameat2(fromDirectory, fromNames.back().c_str(), toDirectory, toNames.back().c_str(),
                  flags) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return ERROR_ALREADY_EXISTS;
        return error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                   : Win32ErrorFromErrno(error);
    }
    // Must come before the marks move: a rewritten link has a new inode, and MovePlantedMarks
    // records the inode it finds at the new path.
    KeepAbsoluteLinkAim(toDirectory, fromNames, toNames);
    MovePlantedMarks(PosixOf(volume, fromNames), PosixOf(volume, toNames));
    return ERROR_SUCCESS;
}

}  // namespace standin
