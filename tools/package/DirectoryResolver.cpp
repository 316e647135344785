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

// Walks each row's parent chain upwards in a loop (a package's table may be
// tens of thousands deep), until it meets a directory already placed, one
// placed by its property, a root or a problem; then fills in the paths on the
// way back down. A row met twice on one walk closes a cycle.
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
        std::vector<std::wstring> chain;  // from `key` up, each waiting for its parent
        const State* base = nullptr;
        for (std::wstring at = key;;) {
            const auto known = state_.find(at);
            if (known != state_.end()) {
                if (known->second.kind == Kind::Walking) {
                    Report(L"Directory '" + at + L"' is its own ancestor");
                    return Settle(chain, nullptr, path);
                }
                base = &known->second;
                break;
            }
            State& state = state_[at];  // a map keeps its elements in place
            if (Place(at, state)) {
                base = &state;
                break;
            }
            if (state.kind == Kind::Failed)
                return Settle(chain, nullptr, path);
            state.kind = Kind::Walking;
            chain.push_back(at);
            at = rows_.at(at)->parent;
        }
        return Settle(chain, base, path);
    }

private:
    enum class Kind { Walking, Placed, Failed };

    struct State {
        Kind kind = Kind::Walking;
        std::wstring path;
    };

    // Places `key` by itself (its property, or as a root) and answers true;
    // marks it failed when its parent is missing; else it waits for its parent.
    bool Place(const std::wstring& key, State& state) {
        const std::wstring own = property_(key);
        if (!own.empty()) {
            state = {Kind::Placed, WithTrailingBackslash(own)};
            return true;
        }
        const DirectoryRow& row = *rows_.at(key);
        if (row.parent.empty() || row.parent == key) {
            const std::wstring root = property_(L"ROOTDRIVE");
            state = {Kind::Placed, WithTrailingBackslash(root.empty() ? L"C:" : root)};
            return true;
        }
        if (rows_.find(row.parent) == rows_.end()) {
            Report(L"Directory '" + key + L"' has the parent '" + row.parent +
                   L"', which is not in the Directory table");
            state.kind = Kind::Failed;
        }
        return false;
    }

    // Gives each directory of `chain` its path below `base`, the nearest to
    // `base` first; with no base (or a failed one), fails them all. Answers
    // for the first of `chain`, or for `base` when the chain is empty.
    bool Settle(const std::vector<std::wstring>& chain, const State* base, std::wstring& path) {
        bool placed = base && base->kind == Kind::Placed;
        std::wstring parentPath = placed ? base->path : std::wstring();
        for (auto key = chain.rbegin(); key != chain.rend(); ++key) {
            State& state = state_.at(*key);
            if (placed) {
                const std::wstring name = TargetName(rows_.at(*key)->defaultDir);
                std::wstring own = name.empty() ? parentPath : parentPath + name + L'\\';
                if (own.size() > kLongestPath) {
                    Report(L"Directory '" + *key + L"' would lie at a path longer than " +
                           std::to_wstring(kLongestPath) +
                           L" characters, which the installer cannot place");
                    placed = false;
                } else {
                    parentPath = own;
                    state = {Kind::Placed, std::move(own)};
                    continue;
                }
            }
            state = {Kind::Failed, std::wstring()};
        }
        path = parentPath;
        return placed;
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
