/*
 * Describes entries of the host's tree in Windows terms: what kind each is, which attributes and
 * reparse tag it shows, and where a link leads. What POSIX links cannot say, such as whether a
 * link is for a file or a directory, is kept in the spelling of the link's text, which is decoded
 * on reading and encoded on writing. Reparse tags and owners planted by tests live in a table
 * under one lock, keyed by path and tied to the inode that stood there. Classify joins the two
 * sources into an Entry, from which AttributesOf answers.
 */
#include "FileSystemEntries.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "FileSystemPaths.h"
#include "FileSystemStandIn.h"

namespace standin {
namespace {

// The marks use only "." steps and doubled slashes, which path resolution skips, so the host still
// follows a marked link to the same place: "/./a" is "/a" and "././a" is "a".
const char kVolumeAbsoluteMark[] = ".//";
const char kAbsoluteFileMark[] = "/./";
const char kRelativeFileMark[] = "././";

bool StartsWith(const std::string& text, const char* prefix) {
    // A text shorter than the prefix compares unequal, so it needs no length check.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A mark a test planted, and the entry it was planted on.
template <class Value>
struct Planted {
    dev_t device = 0;
    ino_t inode = 0;  // 0: planted where nothing stood; it holds for what comes
    Value value;

    // With a recorded inode, an entry that has since replaced the marked one at the same path does
    // not inherit its mark.
    bool Holds(const struct stat& status) const {
        return inode == 0 || (device == status.st_dev && inode == status.st_ino);
    }
};

struct PlantedMarks {
    std::mutex lock;
    std::map<std::string, Planted<DWORD>> tags;
    std::map<std::string, Planted<std::string>> owners;
};

PlantedMarks& Marks() {
    static PlantedMarks marks;
    return marks;
}

template <class Value>
void Plant(std::map<std::string, Planted<Value>>& marks, const std::string& posixPath,
           const Value& value) {
    Planted<Value> mark;
    struct stat status;
    // lstat, so a mark planted on a link belongs to the link and not to its target. If nothing is
    // there, the inode stays 0.
    if (lstat(posixPath.c_str(), &status) == 0) {
        mark.device = status.st_dev;
        mark.inode = status.st_ino;
    }
    mark.value = value;
    marks[posixPath] = mark;
}

template <class Value>
void MoveMark(std::map<std::string, Planted<Value>>& marks, const std::string& from,
              const std::string& to) {
    // Whatever stood at the new path has been replaced, so its mark goes even when the moved entry
    // has none.
    marks.erase(to);
    auto found = marks.find(from);
    if (found == marks.end())
        return;
    Planted<Value> mark = found->second;
    marks.erase(found);
    // A link the stand-in wrote anew in its new place is a new inode.
    struct stat status;
    // A mark planted where nothing stood keeps inode 0, and so goes on holding for whatever comes
    // to the new path.
    if (mark.inode != 0 && lstat(to.c_str(), &status) == 0) {
        mark.device = status.st_dev;
        mark.inode = status.st_ino;
    }
    marks[to] = mark;
}

// "/a/b/../c" -> "/a/c", never above "/".
std::string LexicallyNormal(const std::string& path) {
    std::vector<std::string> names;
    AppendPosixNames(path, names);
    std::string normal;
    for (const std::string& name : names)
        normal += "/" + name;
    return normal.empty() ? "/" : normal;
}

}  // namespace

bool ReadLinkTextAt(int directory, const std::string& name, std::string& text) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlinkat(directory, name.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        // readlinkat cuts a long text without an error, so a result that fills the buffer may be
        // incomplete: it is read again at twice the size. A text of exactly 256 bytes is thus read
        // twice.
        if (static_cast<size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Strips the marks from the outside in: ".//../x/" gives a volume-absolute directory link with the
// body "../x", and ".//././../x" the same body for a file link. A text with neither a trailing
// slash nor a file mark stays unmarked, leaving its kind to the caller.
LinkText DecodeLinkText(const std::string& storedText) {
    LinkText text;
    std::string body = storedText;
    // The length check keeps the text "/" whole, as its slash is the path itself and not a
    // directory mark.
    if (body.size() > 1 && body.back() == '/') {
        text.directory = true;
        text.marked = true;
        body.pop_back();
    }
    if (StartsWith(body, kVolumeAbsoluteMark)) {
        text.form = LinkText::Form::VolumeAbsolute;
        body.erase(0, 3);
    }
    if (!text.directory && StartsWith(body, kAbsoluteFileMark)) {
        text.marked = true;
        body.erase(0, 2);
    } else if (!text.directory && StartsWith(body, kRelativeFileMark)) {
        text.marked = true;
        body.erase(0, 4);
    }
    // Judged on the body once the file marks are gone: "/./a" has become "/a" and counts as
    // absolute.
    if (text.form != LinkText::Form::VolumeAbsolute)
        text.form = !body.empty() && body[0] == '/' ? LinkText::Form::PosixAbsolute
                                                    : LinkText::Form::Relative;
    text.body = body;
    return text;
}

// The reverse of DecodeLinkText, so the order of the pieces must match there. The result carries a
// kind mark whatever text.marked says; with directory false it is a file's.
std::string EncodeLinkText(const LinkText& text) {
    std::string stored = text.form == LinkText::Form::VolumeAbsolute ? kVolumeAbsoluteMark : "";
    // An absolute body brings the last slash of its mark itself: "/." and "/a" make "/./a".
    if (!text.directory)
        stored += !text.body.empty() && text.body[0] == '/' ? "/." : kRelativeFileMark;
    stored += text.body;
    if (text.directory)
        stored += "/";
    return stored;
}

// Both lists start at the same root, and `from` names a directory: from {"a", "b"} to {"a", "c",
// "d"} one name is shared, giving "../c/d". Equal lists give ".".
std::string RelativePosixPath(const std::vector<std::string>& from,
                              const std::vector<std::string>& to) {
    size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::string path;
    for (size_t i = common; i < from.size(); ++i)
        path += path.empty() ? ".." : "/..";
    for (size_t i = common; i < to.size(); ++i)
        path += (path.empty() ? "" : "/") + to[i];
    return path.empty() ? "." : path;
}

void Classify(Entry& entry, const std::string& posixPath, const std::string& linkText,
              const std::function<bool()>& leadsToDirectory) {
    if (S_ISLNK(entry.status.st_mode)) {
        const LinkText text = DecodeLinkText(linkText);
        // The mark decides even if the target is missing or of the other kind; leadsToDirectory is
        // asked only for an unmarked link.
        const bool directory = text.marked ? text.directory : leadsToDirectory();
        entry.kind = directory ? EntryKind::DirectoryLink : EntryKind::FileLink;
    } else if (S_ISDIR(entry.status.st_mode)) {
        entry.kind = EntryKind::Directory;
    } else {
        // Anything that is neither link nor directory, a pipe or a device included, counts as a
        // file.
        entry.kind = EntryKind::File;
    }
    // A planted tag wins over the link's own, and gives a plain file or directory one too; only a
    // link without a planted tag falls back to the symbolic link tag.
    entry.reparseTag = PlantedTag(posixPath, entry.status);
    if (entry.reparseTag == 0 && IsLinkKind(entry.kind))
        entry.reparseTag = IO_REPARSE_TAG_SYMLINK;
}

Entry InspectEntry(const std::string& posixPath) {
    Volume volume;
    std::vector<std::string> names;
    // The root of a volume has no name within it to look up in a parent, so it takes the direct
    // way below, as does an entry whose parent cannot be opened.
    if (VolumeHolding(posixPath, volume, names) && !names.empty()) {
        const std::string name = names.back();
        names.pop_back();
        // O_PATH suffices to look up names under the directory and needs no read permission on it.
        const Descriptor directory(
            open(PosixParent(posixPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (directory.Valid())
            return InspectAt(directory.Get(), name, volume, names);
    }
    Entry entry;
    if (lstat(posixPath.c_str(), &entry.status) != 0) {
        entry.error = errno;
        return entry;
    }
    std::string text;
    if (S_ISLNK(entry.status.st_mode)) {
        std::vector<char> buffer(4096);
        const ssize_t length = readlink(posixPath.c_str(), buffer.data(), buffer.size());
        if (length > 0)
            text.assign(buffer.data(), static_cast<size_t>(length));
    }
    // Off every volume (a run's own folder): as the host resolves it.
    Classify(entry, posixPath, text, [&posixPath] {
        struct stat target;
        // stat follows the link, so one that leads nowhere counts as a file link.
        return stat(posixPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    });
    return entry;
}

// Planting again on the same path replaces the earlier tag and ties it to the entry standing there
// now.
void SetReparseTag(const std::string& posixPath, unsigned long tag) {
    PlantedMarks& marks = Marks();
    std::lock_guard<std::mutex> guard(marks.lock);
    Plant(marks.tags, posixPath, static_cast<DWORD>(tag));
}

void ClearReparseTags() {
    PlantedMarks& marks = Marks();
    std::lock_guard<std::mutex> guard(marks.lock);
    marks.tags.clear();
}

void PlantOwner(const std::string& posixPath, const std::string& ownerSid) {
    PlantedMarks& marks = Marks();
    std::lock_guard<std::mutex> guard(marks.lock);
    Plant(marks.owners, posixPath, ownerSid);
}

void ClearOwners() {
    PlantedMarks& marks = Marks();
    std::lock_guard<std::mutex> guard(marks.lock);
    marks.owners.clear();
}

// `status` must be that of the entry at the path, as it decides whether the mark still holds. The
// path is compared as text, so another spelling of it finds nothing.
std::string PlantedOwner(const std::string& posixPath, const struct stat& status) {
    PlantedMarks& marks = Marks();
    std::lock_guard<std::mutex> guard(marks.lock);
    auto found = marks.owners.find(posixPath);
    return found == marks.owners.end() || !found->second.Holds(status) ? std::string()
                                                                       : found->second.value;
}

DWORD PlantedTag(const std::string& posixPath, const struct stat& status) {
    PlantedMarks& marks = Marks();
    std::lock_guard<std::mutex> guard(marks.lock);
    auto found = marks.tags.find(posixPath);
    return found == marks.tags.end() || !found->second.Holds(status) ? 0 : found->second.value;
}

void ForgetPlantedMarks(const std::string& posixPath) {
    PlantedMarks& marks = Marks();
    std::lock_guard<std::mutex> guard(marks.lock);
    marks.tags.erase(posixPath);
    marks.owners.erase(posixPath);
}

// Both tables change under one hold of the lock, so no reader sees the tag moved and the owner not
// yet.
void MovePlantedMarks(const std::string& from, const std::string& to) {
    PlantedMarks& marks = Marks();
    std::lock_guard<std::mutex> guard(marks.lock);
    MoveMark(marks.tags, from, to);
    MoveMark(marks.owners, from, to);
}

bool IsDirectoryKind(EntryKind kind) {
    return kind == EntryKind::Directory || kind == EntryKind::DirectoryLink;
}

bool IsLinkKind(EntryKind kind) {
    return kind == EntryKind::FileLink || kind == EntryKind::DirectoryLink;
}

DWORD AttributesOf(const Entry& entry) {
    // Goes by the tag and not the kind, so a plain directory with a planted tag shows as a reparse
    // point too.
    const DWORD reparsePoint = entry.reparseTag != 0 ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
    switch (entry.kind) {
    case EntryKind::Missing:
        return INVALID_FILE_ATTRIBUTES;
    case EntryKind::File:
    case EntryKind::FileLink:
        return FILE_ATTRIBUTE_ARCHIVE | reparsePoint;
    case EntryKind::Directory:
    case EntryKind::DirectoryLink:
        return FILE_ATTRIBUTE_DIRECTORY | reparsePoint;
    }
    return INVALID_FILE_ATTRIBUTES;
}

// Answers an empty string when the parent cannot be opened or the entry is not a link.
std::string SymbolicLinkTarget(const std::string& posixLinkPath) {
    std::string stored;
    const Descriptor directory(
        open(PosixParent(posixLinkPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::string::size_type slash = posixLinkPath.find_last_of('/');
    const std::string name =
        slash == std::string::npos ? posixLinkPath : posixLinkPath.substr(slash + 1);
    if (!directory.Valid() || !ReadLinkTextAt(directory.Get(), name, stored))
        return std::string();
    return LinkTargetOfText(stored, posixLinkPath);
}

// Works on the text alone, so the target need not exist. A link at "/v/a/l" storing ".//../t/" has
// the body "../t", which joined to "/v/a" comes out as "/v/t"; any other form is answered as
// stored, less its marks.
std::string LinkTargetOfText(const std::string& stored, const std::string& posixLinkPath) {
    const LinkText text = DecodeLinkText(stored);
    if (text.form != LinkText::Form::VolumeAbsolute)
        return text.body;
    return LexicallyNormal(PosixParent(posixLinkPath) + "/" + text.body);
}

}  // namespace standin
