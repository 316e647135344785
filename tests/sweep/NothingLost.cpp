/*
 * Compares two snapshots of the tree at three levels of strictness: no difference at all, nothing
 * of the earlier state lost, or no change except kept links disappearing. Each check returns its
 * problems as text, in path order, and an empty vector means it passed. Paths starting with the
 * state folder are left out of all three.
 */
#include "tests/sweep/NothingLost.h"

#include <set>

namespace sweep {

namespace {

const std::wstring StateFolder = L"C:\\Windows";
const std::wstring KeptEnding = L".tessaline-previous";

bool InStateFolder(const std::wstring& path) {
    return path.compare(0, StateFolder.size(), StateFolder) == 0;
}

// Looks anywhere in the path, so a name with more text after the ending counts as well.
bool IsKeptName(const std::wstring& path) {
    return path.find(KeptEnding) != std::wstring::npos;
}

std::string At(const Tree& tree, const std::wstring& path) {
    const auto found = tree.find(path);
    return found == tree.end() ? "missing" : found->second;
}

// A set of the paths of both trees, so created and deleted paths are each visited, and just once.
std::set<std::wstring> Paths(const Tree& a, const Tree& b) {
    std::set<std::wstring> paths;
    for (const auto& item : a)
        paths.insert(item.first);
    for (const auto& item : b)
        paths.insert(item.first);
    return paths;
}

std::string Change(const std::wstring& path, const Tree& before, const Tree& after) {
    return Narrow(path) + ": " + At(before, path) + " -> " + At(after, path);
}

}  // namespace

std::vector<std::string> TreeDiffers(const Tree& expected, const Tree& after) {
    std::vector<std::string> problems;
    for (const std::wstring& path : Paths(expected, after))
        if (!InStateFolder(path) && At(expected, path) != At(after, path))
            problems.push_back("not as before: " + Change(path, expected, after));
    return problems;
}

std::vector<std::string> LostFrom(const Tree& earlier, const Tree& after) {
    std::vector<std::string> problems;
    // Walks only the earlier tree, so paths that are new in the later one are no problem here.
    for (const auto& item : earlier) {
        const std::wstring& path = item.first;
        if (InStateFolder(path) || At(after, path) == item.second)
            continue;
        bool kept = false;
        // Only a link can be saved by a kept copy, and the copy must hold the same target. If
        // C:\a\l was link:C:\x, then C:\a\l.tessaline-previous holding link:C:\x counts as kept.
        // The tree is ordered by path, so the names sharing that start lie together from
        // lower_bound on.
        if (item.second.compare(0, 5, "link:") == 0) {
            for (auto candidate = after.lower_bound(path + KeptEnding);
                 candidate != after.end() &&
                 candidate->first.compare(0, path.size() + KeptEnding.size(), path + KeptEnding) ==
                     0;
                 ++candidate)
                kept = kept || candidate->second == item.second;
        }
        if (!kept)
            problems.push_back("lost: " + Change(path, earlier, after));
    }
    return problems;
}

std::vector<std::string> ChangedBesidesKeptLinks(const Tree& before, const Tree& after) {
    std::vector<std::string> problems;
    for (const std::wstring& path : Paths(before, after)) {
        if (InStateFolder(path) || At(before, path) == At(after, path))
            continue;
        // Only the disappearance of a kept name is allowed; one that appears or changes its target
        // is still reported.
        if (IsKeptName(path) && At(after, path) == "missing")
            continue;
        problems.push_back("changed: " + Change(path, before, after));
    }
    return problems;
}

}  // namespace sweep
