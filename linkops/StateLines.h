// The text form of what the actions keep in files between their calls (the
// run journal, the record of a product's links): records of fields, one
// record a line, in UTF-8. Fields are separated by a tab; a backslash, a
// tab, a line feed and a carriage return inside a field are written "\\",
// "\t", "\n", "\r". A line counts only once its line feed is written: a
// record cut short by a write that failed half-way is not read.
#pragma once

#include <string>
#include <vector>

namespace linkops {

using StateRecord = std::vector<std::wstring>;

// One line, its line feed included.
std::string EncodeStateRecord(const StateRecord& record);

// The complete lines of `text`, in order; a last line without its line feed
// is left out.
std::vector<StateRecord> DecodeStateRecords(const std::string& text);

}  // namespace linkops
