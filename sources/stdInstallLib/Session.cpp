#include "Session.h"

#include "Database.h"
#include "FormatRecord.h"
#include "LiteralTemplate.h"
#include "Property.h"
#include "ReadMsiString.h"
#include "Record.h"

namespace msistd {

namespace {
// Debug output takes a formatted line in pieces of this many characters.
const size_t debugPieceLength = 100;
}  // namespace

CSession::CSession(MSIHANDLE install) : CMSIHANDLE(install, false) {}

CSession::CSession(const CMSIHANDLE& handle) : CMSIHANDLE(handle) {}

std::wstring CSession::LogPrefix(const std::wstring& newPrefix) {
    std::wstring previous = prefix;
    prefix = newPrefix;
    return previous;
}

void CSession::Hide(const std::wstring& text) {
    hiddenTexts.Add(text);
}

int CSession::Log(std::wstring message) const {
    if (prefix.empty())
        return SendLine(std::move(message));
    std::wstring line = PrefixedLine(message);
    std::wstring().swap(message);
    return SendLine(std::move(line));
}

// Made to its exact length: a string grown in place (an insert of the
// prefix, say) may take twice the room of a megabytes-long line.
std::wstring CSession::PrefixedLine(const std::wstring& text) const {
    std::wstring line;
    line.reserve(prefix.size() + text.size());
    line.append(prefix).append(text);
    return line;
}

std::wstring CSession::LineStart(const std::wstring& label) const {
    return PrefixedLine(label);
}

int CSession::LogLine(const std::wstring& line) const {
    return SendRecord(LineRecord(line));
}

int CSession::SendLine(std::wstring&& line) const {
    const CRecord record = LineRecord(line);
    // The record holds the line now; a link list's line is megabytes long.
    std::wstring().swap(line);
    return SendRecord(record);
}

CRecord CSession::LineRecord(const std::wstring& line) const {
    // Most lines are written as they are: nothing hidden, nothing to escape.
    if (hiddenTexts.Empty() && IsPlainText(line))
        return MessageRecord(line, line);
    const std::wstring shown = ShownLine(line);
    // Written so that the installer's formatting gives the line back as it
    // is: the debug output needs no formatting call of its own then.
    return MessageRecord(LiteralTemplate(shown), shown);
}

std::wstring CSession::ShownLine(const std::wstring& line) const {
    std::wstring shown = hiddenTexts.Empty() ? line : hiddenTexts.Masked(line);
    // A message field is a null-terminated text: a NUL would end the line
    // there, and the rest of it would be lost.
    for (size_t at = shown.find(L'\0'); at != std::wstring::npos; at = shown.find(L'\0', at + 3))
        shown.replace(at, 1, L"[~]");
    return shown;
}

CRecord CSession::MessageRecord(const std::wstring& field, const std::wstring& shown) const {
    CRecord record(MsiCreateRecord(1));
    record.Field(0).Value(field);
    WriteDebugOutput(shown);
    return record;
}

int CSession::SendRecord(const CRecord& record) const {
    return MsiProcessMessage(MsiHandle(), INSTALLMESSAGE_INFO, record.MsiHandle());
}

void CSession::WriteDebugOutput(const std::wstring& text) {
    if (!text.empty() && text.size() <= debugPieceLength) {
        OutputDebugStringW(text.c_str());
    } else {
        wchar_t piece[debugPieceLength + 1];
        for (size_t offset = 0; offset < text.size(); offset += debugPieceLength) {
            const size_t length = text.copy(piece, debugPieceLength, offset);
            piece[length] = L'\0';
            OutputDebugStringW(piece);
        }
    }
    OutputDebugStringW(L"\n");
}

CProperty CSession::Property(const std::wstring& name) const {
    return CProperty(name, *this);
}

CDatabase CSession::ActiveDatabase() const {
    return CDatabase(MsiGetActiveDatabase(MsiHandle()));
}

std::wstring CSession::Format(const std::wstring& text) const {
    CRecord record(MsiCreateRecord(1));
    record.Field(0).Value(text);
    return ReadMsiString(_CFormatRecord(record, *this));
}

}  // namespace msistd
