// RFC 4180 text: records of comma-separated fields; a field in double quotes
// may hold commas, line breaks and doubled quotes. Lines end with CR LF or LF.
#pragma once

#include <string>
#include <vector>

namespace tessaline {

struct CsvRecord {
    size_t line;  // where the record starts, counted from 1
    std::vector<std::string> fields;
};

// Splits `text` (UTF-8; a leading byte-order mark is dropped) into records.
// Blank lines outside quotes are passed over. False and `error` set (one line,
// naming the line) for a quote inside an unquoted field, text after a closing
// quote, or a quote left open.
bool ReadCsv(const std::string& text, std::vector<CsvRecord>& records, std::string& error);

}  // namespace tessaline
