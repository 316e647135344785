/*
 * Answers a lookup of a name with case ignored from one process-wide table of directory listings,
 * keyed by device and inode. A spelling that exists as written is settled by one fstatat and never
 * touches the table. Otherwise the search takes the lock, applies the notices waiting on the
 * inotify descriptor, reads the directory if it is not kept yet, and tests the candidate spellings
 * against the tree before it answers. Notices have to be applied before the table is consulted, or
 * a name made since the last search would be missed.
 */
#include "FileSystemNameIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FileNameCase.h"

namespace standin {
namespace {

// Directories kept at most; past that the one searched longest ago goes.
constexpr size_t kMostKept = 64;
// Only changes to the set of names matter here, so writes and attribute changes raise no notice. A
// rename within the directory arrives as a moved-from and a moved-to.
constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

using DirectoryKey = std::pair<dev_t, ino_t>;

// A key stays in the map only while it has a spelling. With "Readme" and "README" both present,
// the key README holds two, and removing one leaves the other to be found.
struct KeptDirectory {
    int watch = -1;
    uint64_t lastSearch = 0;  // the search that last read it
    // Upper-cased name -> the names spelt so in the directory (two only
    // when made outside Windows' rules).
    std::unordered_map<std::wstring, std::vector<std::string>> names;

    // A spelling already kept is not added again: a file made while the directory is being read
    // can turn up both in the listing and in a later notice.
    void Add(const std::string& name) {
        std::vector<std::string>& spellings = names[UpperCaseName(name)];
        for (const std::string& each : spellings)
            if (each == name)
                return;
        spellings.push_back(name);
    }
    // Takes out the exact spelling only. An unknown name is ignored, since the listing may have
    // been read after the deletion that the notice reports.
    void Remove(const std::string& name) {
        const auto found = names.find(UpperCaseName(name));
        if (found == names.end())
            return;
        std::vector<std::string>& spellings = found->second;
        for (auto each = spellings.begin(); each != spellings.end(); ++each) {
            if (*each == name) {
                spellings.erase(each);
                break;
            }
        }
        if (spellings.empty())
            names.erase(found);
    }
};

class NameIndexes {
public:
    ~NameIndexes() {
        if (notices >= 0)
            close(notices);
    }

    bool Find(int directory, const std::string& name, std::string& found) {
        std::lock_guard<std::mutex> guard(lock);
        struct stat status;
        // Keyed by what the descriptor refers to, so two descriptors of one directory share a
        // listing, and renaming the directory does not lose it.
        if (fstat(directory, &status) != 0)
            return false;
        ReadNotices();
        const DirectoryKey key(status.st_dev, status.st_ino);
        auto kept = byDirectory.find(key);
        if (kept == byDirectory.end()) {
            KeptDirectory fresh;
            fresh.watch = Watch(directory);
            // Read after the watch is set: a change from then on is both in
            // the names read or not, and in a notice that settles it.
            ReadNotices();
            if (!ReadNames(directory, fresh))
                return false;
            if (fresh.watch < 0)
                return Lookup(directory, fresh, name, found);
            // Making many new directories one after another (each searched
            // once) must not drop the large directory that holds them all.
            if (byDirectory.size() >= kMostKept)
                ForgetLeastRecent();
            kept = byDirectory.emplace(key, std::move(fresh)).first;
            byWatch[kept->second.watch] = key;
        }
        kept->second.lastSearch = ++searches;
        return Lookup(directory, kept->second, name, found);
    }

    void ForgetLeastRecent() {
        auto oldest = byDirectory.begin();
        for (auto each = byDirectory.begin(); each != byDirectory.end(); ++each)
            if (each->second.lastSearch < oldest->second.lastSearch)
                oldest = each;
        if (oldest == byDirectory.end())
            return;
        // The watch number is needed for both removals, so they come before the entry that holds
        // it is erased.
        if (notices >= 0 && oldest->second.watch >= 0) {
            inotify_rm_watch(notices, oldest->second.watch);
            byWatch.erase(oldest->second.watch);
        }
        byDirectory.erase(oldest);
    }

    // Expects the lock to be held already. Apply calls this in the middle of a search; calling
    // Forget there would lock the mutex twice.
    void ForgetAll() {
        for (const auto& each : byDirectory)
            if (notices >= 0 && each.second.watch >= 0)
                inotify_rm_watch(notices, each.second.watch);
        byDirectory.clear();
        byWatch.clear();
    }

    void Forget() {
        std::lock_guard<std::mutex> guard(lock);
        ReadNotices();
        ForgetAll();
    }

private:
    // A spelling kept for the name that still names an entry.
    static bool Lookup(int directory, const KeptDirectory& kept, const std::string& name,
                       std::string& found) {
        const auto spellings = kept.names.find(UpperCaseName(name));
        if (spellings == kept.names.end())
            return false;
        // A spelling may have been deleted after the notices were read, so each one is tested
        // before it is given out. A link counts as an entry, wherever it leads.
        for (const std::string& each : spellings->second) {
            struct stat status;
            if (fstatat(directory, each.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
                found = each;
                return true;
            }
        }
        return false;
    }

    static bool ReadNames(int directory, KeptDirectory& kept) {
        // An O_PATH descriptor cannot be read, so "." is opened through it for a readable one.
        const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0)
            return false;
        DIR* stream = fdopendir(listing);
        if (!stream) {
            // Once fdopendir succeeds the stream owns the descriptor and closedir closes it; only
            // on failure is it closed here.
            close(listing);
            return false;
        }
        while (const dirent* entry = readdir(stream)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                kept.Add(name);
        }
        closedir(stream);
        return true;
    }

    // A watch on the directory itself, through its descriptor; -1 when
    // the kernel offers none (the names are then read for each search).
    int Watch(int directory) {
        if (notices == -2)
            notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notices < 0)
            return -1;
        // inotify takes a path, not a descriptor. This one leads to the open directory itself,
        // even after a rename.
        const std::string self = "/proc/self/fd/" + std::to_string(directory);
        return inotify_add_watch(notices, self.c_str(), kChanges);
    }

    // Applies every change noticed since the last reading.
    void ReadNotices() {
        if (notices < 0)
            return;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            // The descriptor does not block, so an empty queue makes read fail and ends the loop.
            const ssize_t length = read(notices, buffer, sizeof buffer);
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;) {
                const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
                Apply(*notice);
                // Records vary in size: the fixed header, then len bytes of name with its padding.
                at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
            }
        }
    }

    void Apply(const inotify_event& notice) {
        // The queue was full and notices were lost, so no kept listing can be relied on any more.
        if (notice.mask & IN_Q_OVERFLOW) {
            ForgetAll();
            return;
        }
        // Notices can still arrive for a watch already removed, such as the IN_IGNORED that
        // inotify_rm_watch itself causes.
        const auto watched = byWatch.find(notice.wd);
        if (watched == byWatch.end())
            return;
        const auto kept = byDirectory.find(watched->second);
        if (notice.mask & IN_IGNORED) {  // the directory went
            if (kept != byDirectory.end())
                byDirectory.erase(kept);
            byWatch.erase(watched);
            return;
        }
        if (kept == byDirectory.end() || notice.len == 0)
            return;
        const std::string name = notice.name;
        if (notice.mask & (IN_CREATE | IN_MOVED_TO))
            kept->second.Add(name);
        else if (notice.mask & (IN_DELETE | IN_MOVED_FROM))
            kept->second.Remove(name);
    }

    std::mutex lock;
    int notices = -2;  // the inotify descriptor; -2 not tried yet, -1 none
    uint64_t searches = 0;
    std::map<DirectoryKey, KeptDirectory> byDirectory;
    std::map<int, DirectoryKey> byWatch;
};

NameIndexes& Indexes() {
    static NameIndexes indexes;
    return indexes;
}

}  // namespace

bool FindNameIgnoringCase(int directory, const std::string& name, std::string& found) {
    struct stat status;
    if (fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        found = name;
        return true;
    }
    // Only a missing name is worth a search; any other error ends the lookup at once.
    if (errno != ENOENT)
        return false;
    return Indexes().Find(directory, name, found);
}

void ForgetNameIndexes() {
    Indexes().Forget();
}

}  // namespace standin
