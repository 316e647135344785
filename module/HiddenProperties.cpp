/*
 * Splits the MsiHiddenProperties list into names, then fetches the values behind them or checks
 * that the link list's own properties are all among them.
 */
#include "module/HiddenProperties.h"

#include <algorithm>

#include "module/LinkListWriter.h"
#include "sources/stdInstallLib/Property.h"

namespace actions {

std::vector<std::wstring> HiddenPropertyNames(const std::wstring& list) {
    std::vector<std::wstring> names;
    size_t start = 0;
    // The pass at start == size finds nothing and ends the loop. "A; B ;" has size 6: start 0
    // gives "A", start 2 gives "B", start 6 gives no name.
    while (start <= list.size()) {
        size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        const size_t first = list.find_first_not_of(L' ', start);
        // For a part of blanks alone the search stops on its semicolon, so first equals end and no
        // name is added.
        if (first != std::wstring::npos && first < end) {
            const size_t last = list.find_last_not_of(L' ', end - 1);
            names.push_back(list.substr(first, last + 1 - first));
        }
        start = end + 1;
    }
    return names;
}

bool HidesLinkList(const std::vector<std::wstring>& names) {
    for (const wchar_t* property : PublishedProperties()) {
        if (std::find(names.begin(), names.end(), property) == names.end())
            return false;
    }
    return true;
}

std::vector<std::wstring> HiddenPropertyValues(const msistd::CSession& session) {
    std::vector<std::wstring> values;
    for (const std::wstring& name :
         HiddenPropertyNames(session.Property(L"MsiHiddenProperties").Value())) {
        std::wstring value = session.Property(name).Value();
        if (!value.empty())
            values.push_back(std::move(value));
    }
    return values;
}

}  // namespace actions
