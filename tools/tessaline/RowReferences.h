// The properties a row of the Tessaline table reads: by name in its paths
// ("[NAME]", costed references and environment variables left out) and in
// its condition.
#pragma once

#include <set>
#include <string>

#include "LinkTable.h"

namespace tessaline {

struct RowReferences {
    std::set<std::wstring> inPaths;
    std::set<std::wstring> inCondition;

    bool Reads(const std::wstring& name) const {
        return inPaths.count(name) || inCondition.count(name);
    }
};

RowReferences ReferencesOf(const LinkTableRow& row);

}  // namespace tessaline
