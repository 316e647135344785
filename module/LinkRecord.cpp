/*
 * Keeps the product's links in a map under normalised paths, and mirrors the map in one file. Load
 * comes first: it sets the path and keeps the file's exact text, which Save needs to see whether
 * anything changed and to journal what it replaces. Find, Remember and Forget touch memory only. A
 * map without links is stored as no file at all.
 */
#include "module/LinkRecord.h"

#include <cwctype>

#include "linkops/DataFile.h"
#include "linkops/PathHelpers.h"
#include "linkops/StateLines.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace actions {

namespace {

const linkops::StateRecord Header = {L"tessaline-record", L"1"};
const wchar_t* const LinkKind = L"link";
const wchar_t* const DirectoryKind = L"directory";
const wchar_t* const FileKind = L"file";
const wchar_t* const RecordEnding = L".record";

// The key a path is remembered under: upper case, less one trailing
// separator, so that two ways of writing one path meet.
std::wstring KeyOf(const std::wstring& path) {
    std::wstring key = linkops::StripTrailingSeparator(path);
    // "C:\Links\Tool\" and "c:\links\tool" both become "C:\LINKS\TOOL".
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return key;
}

std::string Encoded(const LinkRecord::Links& links) {
    std::string text = linkops::EncodeStateRecord(Header);
    for (const auto& known : links) {
        const RememberedLink& link = known.second;
        // Decoded reads these fields by position, so their order and number must change in both
        // places together.
        text += linkops::EncodeStateRecord({LinkKind, link.path, link.target,
                                            link.directoryLink ? DirectoryKind : FileKind,
                                            link.boundary, link.productCode, link.listedTarget});
    }
    return text;
}

bool Decoded(const std::string& text, LinkRecord::Links& links) {
    const std::vector<linkops::StateRecord> records = linkops::DecodeStateRecords(text);
    // The whole header is compared, so a record with another second field is refused as well.
    if (records.empty() || records.front() != Header)
        return false;
    for (size_t i = 1; i < records.size(); ++i) {
        const linkops::StateRecord& record = records[i];
        // A record written before the listed target was kept has six fields:
        // its links were made to point where their list said.
        if ((record.size() != 6 && record.size() != 7) || record[0] != LinkKind ||
            record[1].empty())
            return false;
        RememberedLink link;
        link.path = record[1];
        link.target = record[2];
        // Any text other than "directory" reads as a file link.
        link.directoryLink = record[3] == DirectoryKind;
        link.boundary = record[4];
        link.productCode = record[5];
        link.listedTarget = record.size() == 7 ? record[6] : link.target;
        // The key is computed before the assignment moves the path out of link. Of two records
        // with the same key, the later one stays.
        links[KeyOf(link.path)] = std::move(link);
    }
    return true;
}

}  // namespace

bool LinkRecord::Load(const std::wstring& folder, const std::wstring& key,
                      const msistd::CSession& session) {
    path = folder + L"\\" + key + RecordEnding;
    links.clear();
    existed = linkops::ReadDataFile(path, loaded);
    if (!existed) {
        const DWORD error = GetLastError();
        loaded.clear();
        // No file is the normal state of a product without links and counts as an empty record;
        // any other error is a failure.
        if (error == ERROR_FILE_NOT_FOUND)
            return true;
        session.Log(L"Error: Can not read the record of the product's links " + path + L": " +
                    msistd::SystemMessageText(error));
        return false;
    }
    if (Decoded(loaded, links))
        return true;
    // Decoded may have added links before it met the bad record; a partial list must not pass for
    // the product's record.
    links.clear();
    session.Log(L"Error: Can not read the record of the product's links " + path +
                L": it is not a record");
    return false;
}

RememberedLink* LinkRecord::Find(const std::wstring& linkPath) {
    const auto found = links.find(KeyOf(linkPath));
    // The pointer leads into the map, so a change made through it reaches the next Save. It must
    // not be used after Forget of that path or another Load.
    return found == links.end() ? nullptr : &found->second;
}

void LinkRecord::Remember(const RememberedLink& link) {
    links[KeyOf(link.path)] = link;
}

void LinkRecord::Forget(const std::wstring& linkPath) {
    links.erase(KeyOf(linkPath));
}

bool LinkRecord::Save(const linkops::ChangeContext& context) {
    const std::string text = links.empty() ? std::string() : Encoded(links);
    // The text alone can't tell an empty file from none: with no links and an empty file both
    // texts are "", but existed is true, so Save goes on to delete the file.
    if (text == loaded && existed == !links.empty())
        return true;
    linkops::JournalEntry replaced;
    replaced.kind = linkops::JournalEntry::Kind::RecordReplaced;
    replaced.path = path;
    replaced.existed = existed;
    replaced.before = loaded;
    // The old content goes to the journal before the file is touched; when that fails, the file
    // stays as it is.
    if (!context.Announce(replaced))
        return false;
    const bool saved =
        links.empty() ? DeleteFileW(path.c_str()) != 0 : linkops::ReplaceDataFile(path, text);
    if (saved) {
        // Memory now matches the file, so a second Save without changes returns early. After a
        // failed write the old values stay, and the next Save tries again.
        loaded = text;
        existed = !links.empty();
        return true;
    }
    context.session.Log(L"Error: Can not write the record of the product's links " + path + L": " +
                        msistd::SystemMessageText(GetLastError()));
    return false;
}

}  // namespace actions
