#include "linkops/StateLines.h"

#include "platform/UnicodeText.h"

namespace linkops {

namespace {

void AppendEscaped(std::string& line, const std::wstring& field) {
    for (char c : unicode::WideToUtf8(field)) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

char Unescaped(char c) {
    switch (c) {
    case 't':
        return '\t';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    default:
        return c;
    }
}

StateRecord DecodeLine(const std::string& text, size_t start, size_t end) {
    StateRecord record;
    std::string field;
    for (size_t at = start; at < end; ++at) {
        if (text[at] == '\t') {
            record.push_back(unicode::Utf8ToWide(field));
            field.clear();
        } else if (text[at] == '\\' && at + 1 < end) {
            field += Unescaped(text[++at]);
        } else {
            field += text[at];
        }
    }
    record.push_back(unicode::Utf8ToWide(field));
    return record;
}

}  // namespace

std::string EncodeStateRecord(const StateRecord& record) {
    std::string line;
    for (size_t i = 0; i < record.size(); ++i) {
        if (i > 0)
            line += '\t';
        AppendEscaped(line, record[i]);
    }
    return line + '\n';
}

std::vector<StateRecord> DecodeStateRecords(const std::string& text) {
    std::vector<StateRecord> records;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        records.push_back(DecodeLine(text, start, end));
        start = end + 1;
    }
    return records;
}

}  // namespace linkops
