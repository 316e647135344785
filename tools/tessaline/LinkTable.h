// The rows of a package's Tessaline table, read as ScanTable reads them,
// with their key for messages.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tessaline {

struct LinkTableRow {
    std::wstring key;  // the primary key's values, joined by "/"
    std::wstring symlink;
    std::wstring target;
    std::wstring condition;
    std::wstring reTarget;
    std::wstring exclude;
};

// Every row in the order ScanTable meets them. False and `problem` set (one
// line) when ScanTable's query would fail: no table, or a column missing.
bool ReadLinkTable(MSIHANDLE database, std::vector<LinkTableRow>& rows, std::wstring& problem);

}  // namespace tessaline
