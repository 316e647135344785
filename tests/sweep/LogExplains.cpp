/*
 * Holds a finished run's log against the changes the run made, and returns the mismatches as text,
 * so an empty vector means the log accounts for the run. For the tree, the log is cut into one
 * section per list entry, the outcome line found there picks the rule for that entry's paths, and
 * a last pass looks for changes outside them. For the properties, the text last logged as
 * published is compared with the stored values and with the rows accepted. Runs are only read
 * here, so the checks keep no state between calls.
 */
#include "tests/sweep/LogExplains.h"

#include <algorithm>

#include "module/LinkListReader.h"
#include "sources/stdInstallLib/HiddenTexts.h"

namespace sweep {
namespace {

// A text shorter than start compares as different, and position 0 is valid even for an empty text,
// so this cannot throw.
bool StartsWith(const std::wstring& text, const std::wstring& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The log lines of one entry, prefixes removed: from each line that opens
// its lines ("Processing: symlink = ...", and the lines of a later pass over
// it, "Processing again, ...: symlink = ...") up to the next such line of
// any entry.
Lines Section(const Lines& log, const std::wstring& prefix, const ListEntry& entry) {
    const std::wstring names = L"symlink = " + entry.symlink + L", target = " + entry.target;
    Lines section;
    bool inside = false;
    for (const auto& line : log) {
        if (StartsWith(line, prefix + L"Processing")) {
            // The character after the names must be the end or a comma. Without that, an entry
            // with target C:\App 1 would also claim the lines of one with target C:\App 10.
            const size_t at = line.find(L"symlink = ");
            inside = at != std::wstring::npos && line.compare(at, names.size(), names) == 0 &&
                     (at + names.size() == line.size() || line[at + names.size()] == L',');
        }
        // Lines without the prefix, such as call-check reports, stay in the section whole.
        if (inside)
            section.push_back(StartsWith(line, prefix) ? line.substr(prefix.size()) : line);
    }
    return section;
}

// A published list as its log line shows it: the hidden values it carries
// masked.
std::wstring AsLogged(const std::wstring& list) {
    // The list is parsed again to learn its hidden values. A list that cannot be read, or that
    // hides nothing, is compared as it stands.
    actions::LinkListReader reader;
    if (!reader.Load(list))
        return list;
    std::vector<std::wstring> values;
    if (!reader.HiddenValues(values))
        return list;
    msistd::CHiddenTexts hidden;
    for (const std::wstring& value : values)
        hidden.Add(value);
    return hidden.Empty() ? list : hidden.Masked(list);
}

bool HasLineStarting(const Lines& lines, const std::wstring& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::wstring& line) { return StartsWith(line, start); });
}

std::wstring Trimmed(std::wstring path) {
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

// The path and the directories above it, below the drive's root.
std::vector<std::wstring> Owned(const std::wstring& linkPath) {
    std::vector<std::wstring> owned;
    std::wstring path = Trimmed(linkPath);
    while (path.size() > 2) {
        owned.push_back(path);
        const size_t slash = path.rfind(L'\\');
        if (slash == std::wstring::npos)
            break;
        path = path.substr(0, slash);
    }
    return owned;
}

// An absent path reads as "missing", so a creation or a deletion shows up as an ordinary
// difference between two states.
std::string At(const Tree& tree, const std::wstring& path) {
    const auto found = tree.find(path);
    return found == tree.end() ? "missing" : found->second;
}

bool SameOn(const Tree& a, const Tree& b, const std::vector<std::wstring>& paths) {
    for (const auto& path : paths) {
        if (At(a, path) != At(b, path))
            return false;
    }
    return true;
}

std::string Describe(const std::wstring& path, const std::string& before,
                     const std::string& after) {
    return Narrow(path) + ": " + before + " -> " + after;
}

}  // namespace

std::vector<std::string> TreeProblems(const RunOutcome& run, const RunOutcome& clean,
                                      const std::wstring& prefix,
                                      const std::vector<ListEntry>& entries, bool lostLine) {
    std::vector<std::string> problems;
    std::vector<std::wstring> allOwned;
    for (const auto& entry : entries) {
        // Ownership is recorded before any of the early exits below, so that the last pass does
        // not report an entry already excused or judged here.
        const std::vector<std::wstring> owned = Owned(entry.symlink);
        allOwned.insert(allOwned.end(), owned.begin(), owned.end());
        const Lines section = Section(run.log, prefix, entry);
        const std::wstring link = Trimmed(entry.symlink);
        if (HasLineStarting(section, L"Failed: "))
            continue;
        // Whatever the log says, the whole of what the entry owns as the
        // clean run left it is no link half made; with a line lost to the
        // fault that is all the log can be held to.
        const bool asClean = SameOn(run.after, clean.after, owned);
        // A lost line excuses only a result equal to the clean run's. Any other result still has
        // to pass the rules below.
        if (asClean && lostLine)
            continue;
        if (HasLineStarting(section, L"Success: link is created")) {
            // When the section names several new targets, the last one counts, because a later
            // pass over the entry may have replaced the link again.
            std::wstring target = entry.target;
            for (const auto& line : section) {
                if (StartsWith(line, L"New target is found: "))
                    target = line.substr(std::wstring(L"New target is found: ").size());
            }
            const std::string expected = "link:" + DrivePathOf(target);
            if (At(run.after, link) != expected)
                problems.push_back("logged as created but " +
                                   Describe(link, At(run.before, link), At(run.after, link)));
            continue;
        }
        if (HasLineStarting(section, L"Success: link is removed")) {
            // A link the system could not see is reported as no link at all.
            const bool unseen = HasLineStarting(section, L"Link does not exist.");
            // A link reported as not existing may still be there, but only in the state it had
            // before the run; a changed one is a problem even then.
            if (At(run.after, link) != "missing" &&
                !(unseen && At(run.after, link) == At(run.before, link)))
                problems.push_back("logged as removed but " +
                                   Describe(link, At(run.before, link), At(run.after, link)));
            // Starts above the link, which was judged just now. A parent may differ only by being
            // gone, and the log must name exactly that directory: a line for C:\a\b does not
            // explain the loss of C:\a.
            for (size_t i = 1; i < owned.size(); ++i) {
                const std::wstring& directory = owned[i];
                if (At(run.after, directory) == At(run.before, directory))
                    continue;
                const bool logged =
                    std::find(section.begin(), section.end(),
                              L"Remove Path: removed directory: " + directory) != section.end();
                if (!logged || At(run.after, directory) != "missing")
                    problems.push_back(
                        "unexplained change above a removed link: " +
                        Describe(directory, At(run.before, directory), At(run.after, directory)));
            }
            continue;
        }
        // No outcome that claims a change: as before, or as the clean run left it.
        if (asClean || SameOn(run.after, run.before, owned))
            continue;
        // The owned paths match neither state as a whole, so a mixture of the two is reported as
        // well. At least one path differs from before here, or the check above would have passed.
        for (const auto& path : owned) {
            if (At(run.after, path) != At(run.before, path))
                problems.push_back("changed without a \"Failed\" line: " +
                                   Describe(path, At(run.before, path), At(run.after, path)));
        }
    }
    // An earlier link kept aside while its replacement is made is still the
    // entry's own, under the names beside its path.
    std::vector<std::wstring> keptNames;
    // Matched as a start of the path, so names with something added after the ending are covered
    // too.
    for (const auto& entry : entries)
        keptNames.push_back(Trimmed(entry.symlink) + L".tessaline-previous");
    // Nothing that no entry owns may change.
    std::vector<std::wstring> paths;
    // Both snapshots are needed: the first supplies paths that vanished, the second paths that
    // appeared.
    for (const auto& item : run.before)
        paths.push_back(item.first);
    for (const auto& item : run.after)
        paths.push_back(item.first);
    for (const auto& path : paths) {
        // The added backslash keeps C:\ab from counting as something below C:\a.
        const bool owned =
            std::any_of(
                allOwned.begin(), allOwned.end(),
                [&](const std::wstring& o) { return path == o || StartsWith(path, o + L"\\"); }) ||
            std::any_of(keptNames.begin(), keptNames.end(),
                        [&](const std::wstring& kept) { return StartsWith(path, kept); });
        if (!owned && At(run.before, path) != At(run.after, path))
            problems.push_back("changed and owned by no entry: " +
                               Describe(path, At(run.before, path), At(run.after, path)));
    }
    // Paths present in both snapshots are visited twice, and entries may share parent directories,
    // so the same problem can be found more than once. Sorting brings equal texts together for
    // unique.
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return problems;
}

// The log is read first for the published text and the write failures, then the stored properties
// are judged by them. If several lines publish a text, the last one is used.
std::vector<std::string> PropertyProblems(const RunOutcome& run, const std::wstring& prefix,
                                          bool lostLine) {
    std::vector<std::string> problems;
    std::wstring published;
    bool logged = false;
    for (const auto& line : run.log) {
        if (StartsWith(line, prefix + L"output XML: ")) {
            published = line.substr(prefix.size() + std::wstring(L"output XML: ").size());
            logged = true;
        }
    }
    size_t reports = 0;
    for (const auto& line : run.log) {
        if (line.find(L"MsiSetProperty") != std::wstring::npos)
            ++reports;
    }
    for (const auto& property : run.properties) {
        // The comparison uses the masked form, since the log line shows hidden values masked while
        // the property holds them in full.
        if (logged && AsLogged(property.second) != published)
            problems.push_back("property " + Narrow(property.first) +
                               " holds a text the log does not show");
        if (!logged && !lostLine)
            problems.push_back("property " + Narrow(property.first) +
                               " set without an \"output XML: \" line");
    }
    // Memory that ran out while publishing ends the action: the rest stay unset.
    const bool endedEarly = HasLineStarting(run.log, prefix + L"Failed: out of memory");
    // Each property left unset needs a report. With 4 set and 1 report the sum is 5, below 6, and
    // the message names 2 unset. The condition also keeps the subtraction in the message from
    // wrapping below zero.
    if (logged && !endedEarly && run.properties.size() + reports < 6)
        problems.push_back(std::to_string(6 - run.properties.size()) +
                           " properties left unset with only " + std::to_string(reports) +
                           " reports");
    // Skipped when a line may be lost, because a missing row line would make the accepted count
    // too small.
    if (logged && !lostLine) {
        size_t accepted = 0, entries = 0;
        for (const auto& line : run.log) {
            if (StartsWith(line, prefix + L"\t") &&
                line.find(L"-> link will be created") != std::wstring::npos)
                ++accepted;
        }
        // The space after the name keeps longer tag names beginning with the same letters out of
        // the count.
        for (size_t at = published.find(L"<entry "); at != std::wstring::npos;
             at = published.find(L"<entry ", at + 1))
            ++entries;
        // A "Failed: " line accounts for an accepted row that did not reach the published list.
        if (entries != accepted && !HasLineStarting(run.log, prefix + L"Failed: "))
            problems.push_back(std::to_string(accepted) + " rows accepted but " +
                               std::to_string(entries) + " entries published");
    }
    return problems;
}

}  // namespace sweep
