// LinkEntry: one link on its way from the Tessaline table to the deferred
// actions; its text form is an `entry` element of the link list document.
#pragma once

#include <array>
#include <string>

namespace actions {

struct LinkEntry {
    std::wstring symlink;    // path of the link, backslash runs collapsed
    std::wstring target;     // path the link points to, the same treatment
    std::wstring re_target;  // ReTarget_ as read: a decimal switch, not 0 allows re-targeting
    std::wstring exclude;    // Exclude_ as read: directory names separated by "|"
    // The deepest level of the link's path that stood when the run was
    // scheduled: what the product did not make. Empty when not known.
    std::wstring existing;
};

// An attribute of an `entry` element of the link list, with the LinkEntry
// field it carries.
struct LinkEntryAttribute {
    const wchar_t* name;
    std::wstring LinkEntry::*field;
};

inline constexpr LinkEntryAttribute SymlinkAttribute = {L"symlink", &LinkEntry::symlink};
inline constexpr LinkEntryAttribute TargetAttribute = {L"target", &LinkEntry::target};
inline constexpr LinkEntryAttribute ReTargetAttribute = {L"re_target", &LinkEntry::re_target};
inline constexpr LinkEntryAttribute ExcludeAttribute = {L"exclude", &LinkEntry::exclude};
inline constexpr LinkEntryAttribute ExistingAttribute = {L"existing", &LinkEntry::existing};

// Every attribute of an entry, in the order the writer writes them.
inline constexpr std::array<LinkEntryAttribute, 5> LinkEntryAttributes = {
    {SymlinkAttribute, TargetAttribute, ReTargetAttribute, ExcludeAttribute, ExistingAttribute}};

}  // namespace actions
