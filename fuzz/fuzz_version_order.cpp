// VersionKey and SortByVersion on any list of names (one a line). The sort
// hands VersionLess to std::sort, which misbehaves (reads out of bounds)
// when the comparator is not a strict weak order: check that it is, and
// that the sort's result is an ordered permutation of its input.
#include <algorithm>
#include <cstdlib>

#include "fuzz/FuzzText.h"
#include "linkops/VersionOrder.h"

namespace {

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text) {
        if (c == L'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

void Require(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::wstring> names = Lines(fuzztext::Decode(data, size));
    if (names.size() > 512)
        names.resize(512);

    std::vector<linkops::VersionKey> keys;
    for (const auto& name : names)
        keys.emplace_back(name);

    // Strict weak order on every pair and on the triples of the first names.
    const size_t n = keys.size();
    for (size_t a = 0; a < n; ++a) {
        Require(!linkops::VersionLess(keys[a], keys[a]));
        for (size_t b = 0; b < n && b < 64; ++b) {
            const bool ab = linkops::VersionLess(keys[a], keys[b]);
            const bool ba = linkops::VersionLess(keys[b], keys[a]);
            Require(!(ab && ba));
            for (size_t c = 0; c < n && c < 16 && a < 16; ++c) {
                const bool bc = linkops::VersionLess(keys[b], keys[c]);
                const bool ac = linkops::VersionLess(keys[a], keys[c]);
                const bool ca = linkops::VersionLess(keys[c], keys[a]);
                const bool cb = linkops::VersionLess(keys[c], keys[b]);
                if (ab && bc)
                    Require(ac);  // transitive
                // Incomparability is transitive too.
                if (!ab && !ba && !bc && !cb)
                    Require(!ac && !ca);
            }
        }
    }

    std::vector<std::wstring> sorted = names;
    linkops::SortByVersion(sorted);
    Require(sorted.size() == names.size());
    for (size_t i = 1; i < sorted.size(); ++i)
        Require(!linkops::VersionLess(linkops::VersionKey(sorted[i]),
                                      linkops::VersionKey(sorted[i - 1])));
    std::vector<std::wstring> before = names;
    std::sort(before.begin(), before.end());
    std::sort(sorted.begin(), sorted.end());
    Require(before == sorted);
    return 0;
}
