#include "linkops/RunJournal.h"

#include "linkops/StateLines.h"
#include "platform/Platform.h"
#include "platform/UnicodeText.h"

namespace linkops {

namespace {

// The first line of every journal; a journal of another form is not undone.
const StateRecord Header = {L"tessaline-journal", L"1"};

struct KindName {
    JournalEntry::Kind kind;
    const wchar_t* name;
};

const KindName KindNames[] = {
    {JournalEntry::Kind::LinkMade, L"link-made"},
    {JournalEntry::Kind::EarlierLinkKept, L"earlier-link-kept"},
    {JournalEntry::Kind::DirectoryMade, L"directory-made"},
    {JournalEntry::Kind::LinkRemoved, L"link-removed"},
    {JournalEntry::Kind::DirectoryRemoved, L"directory-removed"},
    {JournalEntry::Kind::RecordReplaced, L"record-replaced"},
};

const wchar_t* const DirectoryKind = L"directory";
const wchar_t* const FileKind = L"file";

// kind, path, target, link kind, kept path, whether it existed, content
// before, boundary
StateRecord Encode(const JournalEntry& entry) {
    const wchar_t* name = L"";
    for (const KindName& known : KindNames)
        if (known.kind == entry.kind)
            name = known.name;
    return {name,
            entry.path,
            entry.target,
            entry.directoryLink ? DirectoryKind : FileKind,
            entry.keptPath,
            entry.existed ? L"1" : L"0",
            unicode::Utf8ToWide(entry.before),
            entry.boundary};
}

bool Decode(const StateRecord& record, JournalEntry& entry) {
    if (record.size() != 8)
        return false;
    bool known = false;
    for (const KindName& kind : KindNames) {
        if (record[0] == kind.name) {
            entry.kind = kind.kind;
            known = true;
        }
    }
    entry.path = record[1];
    entry.target = record[2];
    entry.directoryLink = record[3] == DirectoryKind;
    entry.keptPath = record[4];
    entry.existed = record[5] == L"1";
    entry.before = unicode::WideToUtf8(record[6]);
    entry.boundary = record[7];
    return known && !entry.path.empty();
}

}  // namespace

bool RunJournal::Open(const std::wstring& journalPath) {
    path = journalPath;
    broken = false;
    if (file.Open(path, AppendedFile::Mode::CreateNew))
        return file.Append(EncodeStateRecord(Header)) || (broken = true, false);
    if (GetLastError() != ERROR_FILE_EXISTS)
        return false;
    return file.Open(path, AppendedFile::Mode::ContinueExisting);
}

bool RunJournal::Write(const JournalEntry& entry) {
    if (broken || !file.IsOpen()) {
        SetLastError(ERROR_INVALID_HANDLE_STATE);
        return false;
    }
    if (file.Append(EncodeStateRecord(Encode(entry))))
        return true;
    broken = true;
    return false;
}

bool ReadJournal(const std::wstring& path, std::vector<JournalEntry>& entries) {
    entries.clear();
    std::string text;
    if (!ReadDataFile(path, text))
        return false;
    const std::vector<StateRecord> records = DecodeStateRecords(text);
    if (records.empty() || records.front() != Header) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    for (size_t i = 1; i < records.size(); ++i) {
        JournalEntry entry;
        if (!Decode(records[i], entry)) {
            SetLastError(ERROR_INVALID_DATA);
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

}  // namespace linkops
