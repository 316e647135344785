// Link lists written by hand for a deferred action's CustomActionData: the
// text ScanTable would publish for the same entries, without running it.
// Values go in as written: a caller that needs markup in them escapes it.
// Header-only, for every test area.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// One entry as the list writes it; re_target and exclude may be left out,
// and `existing` (the deepest level of the link's path that stood when the
// run was scheduled) is written only when given.
struct ListEntry {
    std::wstring symlink, target;
    std::wstring re_target = {}, exclude = {};
    std::optional<std::wstring> existing = {};
};

// `<entry symlink=".." target=".." re_target=".." exclude=".."/>`, with
// ` existing=".."` before the end when the entry has it.
inline std::wstring ListEntryText(const ListEntry& entry) {
    return L"<entry symlink=\"" + entry.symlink + L"\" target=\"" + entry.target +
           L"\" re_target=\"" + entry.re_target + L"\" exclude=\"" + entry.exclude + L"\"" +
           (entry.existing ? L" existing=\"" + *entry.existing + L"\"" : std::wstring()) + L"/>";
}

// A list of `entries` under `root`, the root's start tag ("<links>", or one
// with the run's settings as attributes).
inline std::wstring LinkListText(const std::vector<ListEntry>& entries,
                                 const std::wstring& root = L"<links>") {
    std::wstring text = root;
    for (const ListEntry& entry : entries)
        text += ListEntryText(entry);
    return text + L"</links>";
}

}  // namespace testsupport
