// Reading whole tables of the package, for the tools' own use: nothing here
// writes to the installer log.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace package {

using Row = std::vector<std::wstring>;  // field 1 at index 0; null reads as empty

// Runs `query` on `database` and returns every row. False when the query
// cannot be opened (the table is missing, as a rule) or run; a fetch that
// fails ends the rows.
bool ReadRows(MSIHANDLE database, const std::wstring& query, std::vector<Row>& rows);

// The row's field `index` (0-based), empty when the row is shorter.
std::wstring Field(const Row& row, size_t index);

}  // namespace package
