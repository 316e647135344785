// A table's columns as the package declares them in _Columns.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace package {

struct ColumnSchema {
    std::wstring name;
    bool key = false;
    bool nullable = false;
    bool text = false;    // a string column ("s", "l"); else an integer or a stream
    bool stream = false;  // binary data ("v")
    int width = 0;        // characters of a string (0: unlimited), bytes of an integer
};

// The columns of `table` in their order; empty when the package has no such
// table.
std::vector<ColumnSchema> ReadTableSchema(MSIHANDLE database, const std::wstring& table);

// The IDT form of a column's type: "s72", "S0", "i2", "I4", "v0"...
std::wstring IdtType(const ColumnSchema& column);

}  // namespace package
