// What an entry of the POSIX tree is as Windows would see it, and how the
// kind of a symbolic link is kept across processes.
//
// A Windows link is a file link or a directory link from the moment it is
// made, whatever its target is later; a POSIX link has no kind. The stand-in
// records the kind in the stored link text, in a way the kernel's own
// resolution ignores:
//   - a directory link's text ends in "/" ("/tmp/x/Apps/App 1.2/"), which
//     resolves only to a directory, so it stays a directory link after its
//     target is gone;
//   - a file link's text starts with "/./" (absolute) or "././" (relative),
//     which resolves as the text without it.
// A link without either mark (made by `ln -s`, say) is a directory link when
// its target is a directory now, and a file link otherwise (also dangling).
#pragma once

#include <sys/stat.h>

#include <string>

#include "WinTypes.h"

namespace standin {

enum class EntryKind { Missing, File, Directory, FileLink, DirectoryLink };

struct Entry {
    EntryKind kind = EntryKind::Missing;
    int error = 0;            // errno of lstat when Missing
    struct stat status = {};  // lstat of the entry itself
    DWORD reparseTag = 0;     // the reparse point it carries; 0 for none
};

// lstat of `posixPath`, never following a link at the path itself.
Entry InspectEntry(const std::string& posixPath);

// A drive's root is the mapped directory, also when the map names it through
// a link: it is never itself a link.
Entry InspectDriveRoot(const std::string& posixPath);

bool IsDirectoryKind(EntryKind kind);
bool IsLinkKind(EntryKind kind);

// The attributes GetFileAttributesW gives for the entry: a link, or an entry
// with a planted reparse tag, carries FILE_ATTRIBUTE_REPARSE_POINT; a
// directory or directory link FILE_ATTRIBUTE_DIRECTORY, anything else
// FILE_ATTRIBUTE_ARCHIVE.
DWORD AttributesOf(const Entry& entry);

// What a test planted on `posixPath` (its reparse tag, its owner) goes when
// its entry goes, and moves with it when it is renamed.
void ForgetPlantedMarks(const std::string& posixPath);
void MovePlantedMarks(const std::string& from, const std::string& to);

// The owner planted on `posixPath` (a SID text); empty when none is.
void PlantOwner(const std::string& posixPath, const std::string& ownerSid);
std::string PlantedOwner(const std::string& posixPath);

// The text stored for a link to `posixTarget` of the given kind, and back.
std::string EncodeLinkText(const std::string& posixTarget, bool directoryLink);
std::string DecodeLinkText(const std::string& storedText);

}  // namespace standin
