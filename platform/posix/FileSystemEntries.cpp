#include "FileSystemEntries.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "FileSystemStandIn.h"

namespace standin {
namespace {

const char kAbsoluteFileMark[] = "/./";
const char kRelativeFileMark[] = "././";

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool ReadLinkText(const std::string& posixPath, std::string& text) {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = readlink(posixPath.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// What tests planted on entries, by POSIX path: reparse tags and owners.
struct PlantedMarks {
    std::mutex lock;
    std::map<std::string, DWORD> tags;
    std::map<std::string, std::string> owners;
};

PlantedMarks& Planted() {
    static PlantedMarks planted;
    return planted;
}

DWORD PlantedTag(const std::string& posixPath) {
    PlantedMarks& planted = Planted();
    std::lock_guard<std::mutex> guard(planted.lock);
    auto found = planted.tags.find(posixPath);
    return found == planted.tags.end() ? 0 : found->second;
}

template <class Value>
void MoveMark(std::map<std::string, Value>& marks, const std::string& from, const std::string& to) {
    marks.erase(to);
    auto found = marks.find(from);
    if (found == marks.end())
        return;
    Value value = found->second;
    marks.erase(found);
    marks[to] = value;
}

EntryKind LinkKind(const std::string& posixPath) {
    std::string text;
    if (ReadLinkText(posixPath, text)) {
        if (text.size() > 1 && text.back() == '/')
            return EntryKind::DirectoryLink;
        if (StartsWith(text, kAbsoluteFileMark) || StartsWith(text, kRelativeFileMark))
            return EntryKind::FileLink;
    }
    struct stat target;
    if (stat(posixPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return EntryKind::DirectoryLink;
    return EntryKind::FileLink;
}

}  // namespace

Entry InspectEntry(const std::string& posixPath) {
    Entry entry;
    if (lstat(posixPath.c_str(), &entry.status) != 0) {
        entry.error = errno;
        return entry;
    }
    if (S_ISLNK(entry.status.st_mode))
        entry.kind = LinkKind(posixPath);
    else if (S_ISDIR(entry.status.st_mode))
        entry.kind = EntryKind::Directory;
    else
        entry.kind = EntryKind::File;
    entry.reparseTag = PlantedTag(posixPath);
    if (entry.reparseTag == 0 && IsLinkKind(entry.kind))
        entry.reparseTag = IO_REPARSE_TAG_SYMLINK;
    return entry;
}

void SetReparseTag(const std::string& posixPath, unsigned long tag) {
    PlantedMarks& planted = Planted();
    std::lock_guard<std::mutex> guard(planted.lock);
    planted.tags[posixPath] = static_cast<DWORD>(tag);
}

void ClearReparseTags() {
    PlantedMarks& planted = Planted();
    std::lock_guard<std::mutex> guard(planted.lock);
    planted.tags.clear();
}

void PlantOwner(const std::string& posixPath, const std::string& ownerSid) {
    PlantedMarks& planted = Planted();
    std::lock_guard<std::mutex> guard(planted.lock);
    planted.owners[posixPath] = ownerSid;
}

void ClearOwners() {
    PlantedMarks& planted = Planted();
    std::lock_guard<std::mutex> guard(planted.lock);
    planted.owners.clear();
}

std::string PlantedOwner(const std::string& posixPath) {
    PlantedMarks& planted = Planted();
    std::lock_guard<std::mutex> guard(planted.lock);
    auto found = planted.owners.find(posixPath);
    return found == planted.owners.end() ? std::string() : found->second;
}

void ForgetPlantedMarks(const std::string& posixPath) {
    PlantedMarks& planted = Planted();
    std::lock_guard<std::mutex> guard(planted.lock);
    planted.tags.erase(posixPath);
    planted.owners.erase(posixPath);
}

void MovePlantedMarks(const std::string& from, const std::string& to) {
    PlantedMarks& planted = Planted();
    std::lock_guard<std::mutex> guard(planted.lock);
    MoveMark(planted.tags, from, to);
    MoveMark(planted.owners, from, to);
}

Entry InspectDriveRoot(const std::string& posixPath) {
    Entry entry;
    if (stat(posixPath.c_str(), &entry.status) != 0)
        entry.error = errno;
    else
        entry.kind = S_ISDIR(entry.status.st_mode) ? EntryKind::Directory : EntryKind::File;
    return entry;
}

bool IsDirectoryKind(EntryKind kind) {
    return kind == EntryKind::Directory || kind == EntryKind::DirectoryLink;
}

bool IsLinkKind(EntryKind kind) {
    return kind == EntryKind::FileLink || kind == EntryKind::DirectoryLink;
}

DWORD AttributesOf(const Entry& entry) {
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

std::string EncodeLinkText(const std::string& posixTarget, bool directoryLink) {
    if (directoryLink) {
        std::string text = posixTarget;
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text + "/";
    }
    if (!posixTarget.empty() && posixTarget[0] == '/')
        return "/." + posixTarget;
    return kRelativeFileMark + posixTarget;
}

std::string DecodeLinkText(const std::string& storedText) {
    if (storedText.size() > 1 && storedText.back() == '/')
        return storedText.substr(0, storedText.size() - 1);
    if (StartsWith(storedText, kAbsoluteFileMark))
        return storedText.substr(2);
    if (StartsWith(storedText, kRelativeFileMark))
        return storedText.substr(4);
    return storedText;
}

std::string SymbolicLinkTarget(const std::string& posixLinkPath) {
    std::string text;
    if (!ReadLinkText(posixLinkPath, text))
        return std::string();
    return DecodeLinkText(text);
}

}  // namespace standin
