// LinkEntry: one link on its way from the Tessaline table to the deferred
// actions; its text form is an `entry` element of the link list document.
#pragma once

#include <array>
#include <string>

struct LinkEntry {
    std::wstring symlink;    // path of the link, backslash runs collapsed
    std::wstring target;     // path the link points to, the same treatment
    std::wstring re_target;  // ReTarget_ as read: a decimal switch, not 0 allows re-targeting
    std::wstring exclude;    // Exclude_ as read: directory names separated by "|"
};

// The attributes of an `entry` element of the link list, in the order the
// writer writes them and the deferred actions read them, each with the
// LinkEntry field it carries.
struct LinkEntryAttribute {
    const wchar_t* name;
    std::wstring LinkEntry::*field;
};

inline constexpr std::array<LinkEntryAttribute, 4> LinkEntryAttributes = {{
    {L"symlink", &LinkEntry::symlink},
    {L"target", &LinkEntry::target},
    {L"re_target", &LinkEntry::re_target},
    {L"exclude", &LinkEntry::exclude},
}};
