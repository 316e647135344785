/*
 * Reads the author's CSV of links into checked declarations. ReadLinksFile loads the file and
 * passes its text to ParseLinks, which checks the encoding, splits the records with ReadCsv,
 * compares the header and gives the remaining records one at a time to a LinkReader. The
 * LinkReader remembers the Ids seen so far, so one reader must serve the whole file. The first
 * fault ends the run with a one-line error; declarations read before it stay in the output.
 */
#include "LinksFile.h"

#include <fstream>
#include <map>
#include <iterator>

#include "CsvReader.h"
#include "Recipe.h"
#include "platform/posix/ConditionOperands.h"
#include "platform/posix/WideText.h"
#include "tools/package/LocalFile.h"

namespace tessaline {

// LinkReader::Read takes fields by position, so the order of names here, kFieldCount and the
// indexes there must change together.
const char* const kLinksHeader = "Id,Symlink,Target,Condition,ReTarget,Exclude";

namespace {

constexpr size_t kFieldCount = 6;

// `text` for a message of one line: control characters written as escapes.
std::string Shown(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        // Bytes from 0x80 up pass through, so UTF-8 text stays readable; 0x01 is shown as \x01.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            shown += std::string("\\x") + hex[byte >> 4] + hex[byte & 0xF];
        else
            shown += c;
    }
    return shown;
}

bool IsValidUtf8(const std::string& text) {
    // The text counts as valid when converting it to wide characters and back gives the same
    // bytes.
    return standin::ToUtf8(standin::FromUtf8(text)) == text;
}

// For text that is not UTF-8: a hint when it reads as Windows-1252, the
// code page spreadsheets save "CSV" in on western Windows.
std::string Windows1252Hint(const std::string& text) {
    // The five bytes Windows-1252 leaves undefined.
    static const std::string undefined = "\x81\x8D\x8F\x90\x9D";
    size_t line = 1;
    size_t first = std::string::npos;
    size_t firstLine = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n')
            ++line;
        if (byte < 0x80)
            continue;
        // One such byte anywhere rules the code page out, so the scan goes on after the first high
        // byte is found.
        if (undefined.find(text[i]) != std::string::npos)
            return std::string();
        if (first == std::string::npos) {
            first = i;
            firstLine = line;
        }
    }
    if (first == std::string::npos)
        return std::string();
    static const char hex[] = "0123456789ABCDEF";
    const unsigned char byte = static_cast<unsigned char>(text[first]);
    return std::string(": it reads as Windows-1252 (line ") + std::to_string(firstLine) +
           " holds the byte 0x" + hex[byte >> 4] + hex[byte & 0xF] +
           "); save it as UTF-8 (a spreadsheet's \"CSV UTF-8\")";
}

bool IsAllEmpty(const CsvRecord& record) {
    for (const std::string& field : record.fields)
        if (!field.empty())
            return false;
    return true;
}

// Plain ranges instead of iswalpha, whose answer depends on the locale.
bool IsAsciiLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}
bool IsAsciiDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The installer's Identifier: a letter or "_", then letters, digits, "_" and ".".
bool IsIdentifier(const std::wstring& text) {
    if (text.empty() || !(IsAsciiLetter(text[0]) || text[0] == L'_'))
        return false;
    for (wchar_t c : text)
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != L'_' && c != L'.')
            return false;
    return true;
}

// A SHORT column stores -32767..32767; -32768 is its null.
bool IsShortInteger(const std::wstring& text) {
    const std::optional<int32_t> value = standin::ReadInteger(text);
    return value && *value >= -32767 && *value <= 32767;
}

class LinkReader {
public:
    LinkReader(std::vector<LinkDeclaration>& links, std::string& error)
        : links_(links), error_(error) {}

    bool Read(const CsvRecord& record) {
        // Set before the checks, since Fail puts it in the message.
        line_ = record.line;
        // Must come first: the code below indexes fields 0 to 5.
        if (record.fields.size() != kFieldCount)
            return Fail(std::to_string(record.fields.size()) + " fields where the header has " +
                        std::to_string(kFieldCount));
        for (const std::string& field : record.fields)
            if (field.find('\0') != std::string::npos)
                return Fail("a value holds a NUL character, which a package cannot store");
        LinkDeclaration link{record.line,
                             standin::FromUtf8(record.fields[0]),
                             standin::FromUtf8(record.fields[1]),
                             standin::FromUtf8(record.fields[2]),
                             standin::FromUtf8(record.fields[3]),
                             standin::FromUtf8(record.fields[4]),
                             standin::FromUtf8(record.fields[5])};
        const std::string id = Shown(record.fields[0]);
        // The Id is checked before the other values because their messages name the link by it.
        if (link.id.empty())
            return Fail("the Id is empty: every link needs a name");
        if (link.id.size() > kIdWidth)
            return Fail("the Id '" + id + "' is " + std::to_string(link.id.size()) +
                        " characters long; the key column holds " + std::to_string(kIdWidth));
        if (!IsIdentifier(link.id))
            return Fail("the Id '" + id +
                        "' is not an identifier (a letter or '_', then letters, digits, '_', '.')");
        // emplace leaves an existing entry alone, so on a duplicate first.first->second is the
        // line of the earlier use. Ids that differ in case count as different.
        const auto first = lines_.emplace(link.id, link.line);
        if (!first.second)
            return Fail("the Id '" + id + "' is already used on line " +
                        std::to_string(first.first->second));
        if (link.symlink.empty())
            return Fail("the Symlink of '" + id + "' is empty: every link needs a path");
        if (link.target.empty())
            return Fail("the Target of '" + id + "' is empty: every link needs a target");
        // An empty value passes, as null; 32768 is refused, one past the range.
        if (!link.reTarget.empty() && !IsShortInteger(link.reTarget))
            return Fail("the ReTarget of '" + id + "' is '" + Shown(record.fields[4]) +
                        "': it must be empty or an integer from -32767 to 32767 (the column "
                        "is I2); ScanTable hands it on and any value but 0 lets the link be "
                        "re-pointed");
        links_.push_back(std::move(link));
        return true;
    }

private:
    bool Fail(const std::string& what) {
        error_ = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    std::vector<LinkDeclaration>& links_;
    std::string& error_;
    std::map<std::wstring, size_t> lines_;  // Id -> its line
    size_t line_ = 0;
};

}  // namespace

bool ParseLinks(const std::string& text, std::vector<LinkDeclaration>& links, std::string& error,
                std::vector<std::string>* notes) {
    links.clear();
    // Must precede the conversions in LinkReader, so that the wide strings made there carry just
    // what the file holds.
    if (!IsValidUtf8(text)) {
        error = "the file is not UTF-8 text" + Windows1252Hint(text);
        return false;
    }
    std::vector<CsvRecord> records;
    if (!ReadCsv(text, records, error))
        return false;
    if (records.empty()) {
        error = std::string("the file is empty: its first line must be ") + kLinksHeader;
        return false;
    }
    std::string header;
    // Fields are joined after unquoting, so a header with "Id" in quotes passes; a difference in
    // case or spacing does not.
    for (size_t i = 0; i < records[0].fields.size(); ++i)
        header += (i ? "," : "") + records[0].fields[i];
    // Escaped so that a line break inside a quoted header name cannot split the one-line error.
    header = Shown(header);
    if (header != kLinksHeader) {
        error = "line " + std::to_string(records[0].line) + ": the header is '" + header +
                "', not " + kLinksHeader;
        // With semicolons the whole header, such as Id;Symlink;Target, reads as a single field.
        if (records[0].fields.size() == 1 && header.find(';') != std::string::npos)
            error +=
                ": the fields are separated by ';' (a spreadsheet whose list separator "
                "is ';' wrote it): save it as CSV with commas";
        return false;
    }
    LinkReader reader(links, error);
    for (size_t i = 1; i < records.size(); ++i) {
        // Tested before Read, which would refuse such a record for its field count or its empty
        // Id. A line of five commas is one; blank lines are gone already, dropped by ReadCsv.
        if (IsAllEmpty(records[i])) {
            // A null `notes` drops the message, not the skipping.
            if (notes)
                notes->push_back("line " + std::to_string(records[i].line) +
                                 ": a record of empty fields only (a spreadsheet's last line?) "
                                 "is passed over; delete it");
            continue;
        }
        if (!reader.Read(records[i]))
            return false;
    }
    return true;
}

bool ReadLinksFile(const std::string& path, std::vector<LinkDeclaration>& links, std::string& error,
                   std::vector<std::string>* notes) {
    std::ifstream file;
    // On some platforms a directory can be opened as a stream, so the path is tested first; if it
    // is no regular file the stream stays closed and the check below reports it.
    if (package::IsRegularFile(path))
        file.open(package::LocalPath(path), std::ios::binary);
    if (!file.is_open()) {
        error = "cannot read '" + path + "': no such file";
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "cannot read '" + path + "'";
        return false;
    }
    return ParseLinks(text, links, error, notes);
}

}  // namespace tessaline
