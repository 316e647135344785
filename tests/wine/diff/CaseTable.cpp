#include "CaseTable.h"

#include "platform/UnicodeText.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>

namespace difftest {
namespace {

// Replaces each «U+XXXX» by its character.
std::wstring Unescape(const std::wstring& text) {
    static const std::wstring open = L"\u00abU+";
    std::wstring out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t found = text.find(open, at);
        const size_t close = found == std::wstring::npos ? found : text.find(L'\u00bb', found);
        if (close == std::wstring::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, found - at);
        const std::wstring digits = text.substr(found + open.size(), close - found - open.size());
        unicode::AppendWide(out, static_cast<char32_t>(std::stoul(digits, nullptr, 16)));
        at = close + 1;
    }
    return out;
}

// "NAME VALUE" (VALUE may be empty or hold blanks) into its two parts.
std::pair<std::wstring, std::wstring> NameAndValue(const std::wstring& text) {
    const size_t blank = text.find(L' ');
    if (blank == std::wstring::npos)
        return {text, std::wstring()};
    return {text.substr(0, blank), Unescape(text.substr(blank + 1))};
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
    return unicode::WideToUtf8(text);
}

std::wstring FromUtf8(const std::string& text) {
    return unicode::Utf8ToWide(text);
}

std::string Printable(const std::wstring& text) {
    std::string out;
    unicode::ForEachCodePoint(text, [&](char32_t c) {
        if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c < 0xE000)) {
            std::ostringstream code;
            code << std::uppercase << std::hex << std::setw(4) << std::setfill('0')
                 << static_cast<unsigned>(c);
            out += "\u00abU+" + code.str() + "\u00bb";
        } else {
            unicode::AppendUtf8(out, c);
        }
    });
    return out;
}

bool ReadCases(std::istream& in, std::vector<Case>& cases, std::string& error) {
    std::set<std::string> names;
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (StartsWith(line, "format ") || StartsWith(line, "condition ")) {
            Case next;
            next.kind = line[0] == 'f' ? Case::Kind::Format : Case::Kind::Condition;
            const size_t nameStart = line.find(' ') + 1;
            const size_t colon = line.find(':', nameStart);
            if (colon == std::string::npos || (colon + 1 < line.size() && line[colon + 1] != ' '))
                return fail("expected \"KIND NAME: TEXT\"");
            next.name = line.substr(nameStart, colon - nameStart);
            if (!names.insert(next.name).second)
                return fail("case name used twice: " + next.name);
            next.text =
                Unescape(FromUtf8(line.substr(colon + 1 < line.size() ? colon + 2 : colon + 1)));
            next.line = number;
            cases.push_back(next);
            continue;
        }
        if (!StartsWith(line, "  ") || cases.empty())
            return fail("expected a case or an indented detail: " + line);
        Case& current = cases.back();
        const std::wstring detail = FromUtf8(line.substr(2));
        if (detail.compare(0, 9, L"property ") == 0) {
            current.properties.push_back(NameAndValue(detail.substr(9)));
        } else if (detail.compare(0, 4, L"env ") == 0) {
            current.environment.push_back(NameAndValue(detail.substr(4)));
        } else if (detail.compare(0, 6, L"field ") == 0) {
            const auto field = NameAndValue(detail.substr(6));
            const unsigned long index = std::stoul(field.first);
            if (index == 0 || index > 64)
                return fail("field numbers run from 1 to 64");
            if (current.fields.size() < index)
                current.fields.resize(index);
            current.fields[index - 1] = field.second;
        } else if (detail == L"session none") {
            current.withSession = false;
        } else {
            return fail("unknown detail: " + line);
        }
    }
    return true;
}

bool ReadCaseFile(const char* path, std::vector<Case>& cases) {
    std::ifstream in(path, std::ios::binary);
    std::string error;
    if (!in)
        error = "cannot be read";
    if (!in || !ReadCases(in, cases, error)) {
        std::cerr << path << ": " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace difftest
