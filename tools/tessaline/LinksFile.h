// LINKS.csv: the links an author declares, one row of the Tessaline table per
// record, under the header "Id,Symlink,Target,Condition,ReTarget,Exclude".
#pragma once

#include <string>
#include <vector>

namespace tessaline {

struct LinkDeclaration {
    size_t line;  // of the record, for messages
    std::wstring id;
    std::wstring symlink;
    std::wstring target;
    std::wstring condition;  // empty: null
    std::wstring reTarget;   // empty: null; else a decimal integer
    std::wstring exclude;    // empty: null
};

extern const char* const kLinksHeader;

// Reads the records of `text` after the header. False and `error` set (one
// line, with a hint at the fix where one is known) for text that is not CSV
// or not UTF-8 (Windows-1252 text is named as such), a wrong header (one
// separated by semicolons is named as such), a record without six fields, an
// Id that is empty, not an identifier, longer than the key column holds or
// used before, an empty Symlink or Target, a ReTarget that is not an integer
// a SHORT column holds, or a NUL character. A record whose fields are all
// empty (a spreadsheet's last line) is passed over, with a line in `notes`.
bool ParseLinks(const std::string& text, std::vector<LinkDeclaration>& links, std::string& error,
                std::vector<std::string>* notes = nullptr);

// ParseLinks on the file at `path`; a file that cannot be read is refused too.
bool ReadLinksFile(const std::string& path, std::vector<LinkDeclaration>& links, std::string& error,
                   std::vector<std::string>* notes = nullptr);

}  // namespace tessaline
