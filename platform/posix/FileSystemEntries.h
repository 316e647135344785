// What an entry of the POSIX tree is as Windows would see it, and how a
// symbolic link is stored so that it keeps its kind and leads where the
// Windows link leads, also for the host's own resolution and in a copy of
// the tree.
//
// A Windows link is a file link or a directory link from the moment it is
// made, whatever its target is later; a POSIX link has no kind. And a POSIX
// link's text is read by the host from the host's root, while a Windows one
// stays on its volume. The stand-in stores a link's target as a POSIX text
// that the kernel resolves to the same place, with marks it ignores:
//   - a target on the link's own volume is a path relative to the link's
//     directory that climbs no higher than the volume's root ("../Apps/App
//     1.2"), so that a copy of the tree still resolves inside the copy; one
//     that Windows holds as absolute ("C:\Apps\App 1.2") starts with ".//";
//   - a target on another mapped volume is that volume's POSIX path; one on
//     a volume that is not mapped is "./" and the Windows text with its
//     separators as "\", a name that reaches nothing;
//   - a directory link's text ends in "/", which resolves only to a
//     directory, so it stays a directory link after its target is gone;
//   - a file link's text then starts with "././" ("/./" when absolute).
// A link without the kind's mark (made by `ln -s`, say) is a directory link
// when it leads to a directory now, and a file link otherwise.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "WinTypes.h"

namespace standin {

enum class EntryKind { Missing, File, Directory, FileLink, DirectoryLink };

struct Entry {
    EntryKind kind = EntryKind::Missing;
    int error = 0;            // errno of the look-up when Missing
    struct stat status = {};  // of the entry itself, never of where a link leads
    DWORD reparseTag = 0;     // the reparse point it carries; 0 for none
};

// The entry at `posixPath` itself. A link without the mark of its kind is
// read where it stands: on a mapped volume as Windows follows it.
Entry InspectEntry(const std::string& posixPath);

bool IsDirectoryKind(EntryKind kind);
bool IsLinkKind(EntryKind kind);

// The attributes GetFileAttributesW gives for the entry: a link, or an entry
// with a planted reparse tag, carries FILE_ATTRIBUTE_REPARSE_POINT; a
// directory or directory link FILE_ATTRIBUTE_DIRECTORY, anything else
// FILE_ATTRIBUTE_ARCHIVE.
DWORD AttributesOf(const Entry& entry);

// Fills in `entry.kind` and `reparseTag` from its status: `linkText` is the
// stored text of a link (ignored for anything else), and `leadsToDirectory`
// answers for a link without the mark of its kind.
void Classify(Entry& entry, const std::string& posixPath, const std::string& linkText,
              const std::function<bool()>& leadsToDirectory);

// What a test planted on an entry (its reparse tag, its owner) belongs to
// that entry: it is kept by POSIX path and by inode, goes when the stand-in
// removes the entry, moves with it when the stand-in renames it, and is not
// seen on another entry that comes to stand at the path.
void ForgetPlantedMarks(const std::string& posixPath);
void MovePlantedMarks(const std::string& from, const std::string& to);

// The owner planted on `posixPath` (a SID text); empty when none is.
void PlantOwner(const std::string& posixPath, const std::string& ownerSid);
std::string PlantedOwner(const std::string& posixPath, const struct stat& status);
DWORD PlantedTag(const std::string& posixPath, const struct stat& status);

// A link's stored text, taken apart.
struct LinkText {
    enum class Form {
        Relative,        // relative to the link's directory, as Windows holds it
        VolumeAbsolute,  // relative to the link's directory; absolute on Windows
        PosixAbsolute,   // a POSIX path (another volume, or made outside the stand-in)
    };
    Form form = Form::Relative;
    bool directory = false;  // the mark of a directory link
    bool marked = false;     // it carries the mark of its kind
    std::string body;        // the POSIX path without the marks
};

LinkText DecodeLinkText(const std::string& storedText);
std::string EncodeLinkText(const LinkText& text);

// The POSIX path from the directory at `from` to `to`, both names from the
// same root: "../" for each level to climb, then the names; "." for `from`
// itself.
std::string RelativePosixPath(const std::vector<std::string>& from,
                              const std::vector<std::string>& to);

// Reads the stored text of the link `name` in `directory`; false when it is
// no link.
bool ReadLinkTextAt(int directory, const std::string& name, std::string& text);

}  // namespace standin
