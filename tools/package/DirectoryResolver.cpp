#include "DirectoryResolver.h"

#include <map>

#include "LongName.h"

namespace package {

std::wstring TargetName(const std::wstring& defaultDir) {
    const std::wstring name = LongName(defaultDir.substr(0, defaultDir.find(L':')));
    return name == L"." ? std::wstring() : name;
}

std::wstring WithTrailingBackslash(const std::wstring& path) {
    if (!path.empty() && path.back() == L'\\')
        return path;
    return path + L'\\';
}

namespace {

// Depth-first over the parent links, remembering each answer; a row met again
// while its own parent chain is being resolved is a cycle.
class Resolver {
public:
    Resolver(const std::vector<DirectoryRow>& rows,
             const std::function<std::wstring(const std::wstring&)>& property,
             std::vector<std::wstring>& problems)
        : property_(property), problems_(problems) {
        for (const DirectoryRow& row : rows)
            rows_.emplace(row.directory, &row);
    }

    // False when the directory cannot be placed (reported once).
    bool Resolve(const std::wstring& key, std::wstring& path) {
        auto known = state_.find(key);
        if (known != state_.end()) {
            if (known->second.busy) {
                Report(L"Directory '" + key + L"' is its own ancestor");
                return false;
            }
            path = known->second.path;
            return known->second.resolved;
        }
        State& state = state_[key];  // a map keeps its elements in place
        state.busy = true;
        state.resolved = Place(key, state.path);
        state.busy = false;
        path = state.path;
        return state.resolved;
    }

private:
    struct State {
        bool busy = false;
        bool resolved = false;
        std::wstring path;
    };

    bool Place(const std::wstring& key, std::wstring& path) {
        const std::wstring own = property_(key);
        if (!own.empty()) {
            path = WithTrailingBackslash(own);
            return true;
        }
        const DirectoryRow& row = *rows_.at(key);
        if (row.parent.empty() || row.parent == key) {
            const std::wstring root = property_(L"ROOTDRIVE");
            path = WithTrailingBackslash(root.empty() ? L"C:" : root);
            return true;
        }
        if (rows_.find(row.parent) == rows_.end()) {
            Report(L"Directory '" + key + L"' has the parent '" + row.parent +
                   L"', which is not in the Directory table");
            return false;
        }
        std::wstring parentPath;
        if (!Resolve(row.parent, parentPath))
            return false;
        const std::wstring name = TargetName(row.defaultDir);
        path = name.empty() ? parentPath : parentPath + name + L'\\';
        return true;
    }

    void Report(const std::wstring& line) { problems_.push_back(line); }

    std::map<std::wstring, const DirectoryRow*> rows_;
    std::map<std::wstring, State> state_;
    const std::function<std::wstring(const std::wstring&)>& property_;
    std::vector<std::wstring>& problems_;
};

}  // namespace

std::vector<ResolvedDirectory> ResolveDirectories(
    const std::vector<DirectoryRow>& rows,
    const std::function<std::wstring(const std::wstring&)>& property,
    std::vector<std::wstring>& problems) {
    Resolver resolver(rows, property, problems);
    std::vector<ResolvedDirectory> resolved;
    for (const DirectoryRow& row : rows) {
        std::wstring path;
        if (resolver.Resolve(row.directory, path))
            resolved.push_back({row.directory, path});
    }
    return resolved;
}

}  // namespace package
