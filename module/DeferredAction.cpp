#include "module/DeferredAction.h"

#include <optional>
#include <string>
#include <string_view>

#include "linkops/StateFolder.h"
#include "module/LinkListReader.h"
#include "module/SteeredPass.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/DecimalText.h"
#include "sources/stdInstallLib/Property.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace actions {

namespace {

// Children are numbered from 1 in the lines that name them.
std::wstring EntryNumber(long index) {
    return msistd::DecimalText(index + 1);
}

// The line of a list the document cannot answer for: its entries, or what
// its root says.
const wchar_t* const UnreadableListLine = L"Failed: failed to read the entries of the link list";

enum class EntryReading { Read, Skipped, Unreadable };

// Reads the attributes the action needs, in their order, and the level that
// stood before, into `entry`. Skipped (and logged) when the child cannot
// serve as an entry; unreadable when the document cannot answer.
EntryReading ReadEntry(const LinkListReader& reader, long index,
                       const std::vector<LinkEntryAttribute>& attributes,
                       const msistd::CSession& session, LinkEntry& entry) {
    if (!reader.IsElement(index)) {
        session.Log(L"Failed: entry " + EntryNumber(index) + L" is not an element");
        return EntryReading::Skipped;
    }
    for (const LinkEntryAttribute& attribute : attributes) {
        std::optional<std::wstring> value;
        if (!reader.Value(index, attribute.name, value))
            return EntryReading::Unreadable;
        if (!value) {
            session.Log(L"Failed: entry " + EntryNumber(index) + L" has no attribute " +
                        attribute.name);
            return EntryReading::Skipped;
        }
        entry.*attribute.field = std::move(*value);
    }
    std::optional<std::wstring> existing;
    if (!reader.Value(index, ExistingAttribute.name, existing))
        return EntryReading::Unreadable;
    entry.existing = existing.value_or(std::wstring());
    return EntryReading::Read;
}

}  // namespace

std::wstring EntryLine(const LinkEntry& entry, const std::vector<LinkEntryAttribute>& attributes,
                       const wchar_t* start) {
    std::wstring line = start;
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (i > 0)
            line += L", ";
        line += attributes[i].name;
        line += L" = ";
        line += entry.*attributes[i].field;
    }
    return line;
}

void UseLimitsOf(const std::wstring& linkPath, EntryWork& work) {
    const RememberedLink* remembered = work.record ? work.record->Find(linkPath) : nullptr;
    work.changes.limits.boundary = remembered ? remembered->boundary : std::wstring();
}

namespace {

// The part of RunDeferredAction in the script: the journal and the record
// are had first; without a journal where a rollback can come, nothing is
// changed.
void WalkInScript(const LinkListReader& reader, const DeferredActionKind& kind,
                  const RunSettings& settings, const msistd::CSession& session) {
    linkops::ChangeContext changes(session);
    changes.keepEarlierLinks = settings.KeepsEarlierLinks();
    changes.limits.keptFolders = settings.standardFolders;
    EntryWork work(changes, settings);

    std::wstring folder;
    if (settings.Journaled() || (!settings.runKey.empty() && !settings.recordKey.empty()))
        folder = linkops::OpenStateFolder(settings.userDataFolder, true, session);
    linkops::RunJournal journal;
    if (settings.Journaled()) {
        if (folder.empty()) {
            session.Log(L"Failed: no link is changed: the run's journal cannot be kept");
            return;
        }
        const std::wstring path = JournalPath(folder, settings.runKey, kind.journal);
        if (!journal.Open(path)) {
            session.Log(L"Error: Can not write the run's journal " + path + L": " +
                        msistd::SystemMessageText(GetLastError()));
            session.Log(L"Failed: no link is changed: the run's journal cannot be kept");
            return;
        }
        changes.journal = &journal;
    }
    LinkRecord record;
    // A record that cannot be read is left as it is: written anew, it would
    // lose what it remembers.
    if (!settings.recordKey.empty() && !folder.empty() &&
        record.Load(folder, settings.recordKey, session))
        work.record = &record;

    // The count is asked anew before every entry.
    for (long index = 0;; ++index) {
        const long count = reader.Count();
        if (count < 0) {
            session.Log(UnreadableListLine);
            break;
        }
        if (index >= count)
            break;
        LinkEntry entry;
        const EntryReading reading = ReadEntry(reader, index, kind.attributes, session, entry);
        if (reading == EntryReading::Unreadable) {
            session.Log(UnreadableListLine);
            break;
        }
        if (reading == EntryReading::Skipped)
            continue;
        session.Log(EntryLine(entry, kind.attributes));
        if (!ActsOnEntry(entry, work))
            continue;
        UseLimitsOf(entry.symlink, work);
        changes.stoodBefore = entry.existing;
        ReportOutcome(entry, kind.operation(entry, work), work);
    }
    if (kind.finish)
        kind.finish(work);
    // The last step of the walk: a record that cannot be written has logged
    // why, and nothing after it depends on it.
    if (work.record)
        (void)work.record->Save(changes);
}

}  // namespace

void ReportOutcome(const LinkEntry& entry, const EntryOutcome& outcome, EntryWork& work) {
    const std::wstring line = OutcomeLogLine(outcome, entry);
    if (!line.empty())
        work.changes.session.Log(line);
    if (outcome.outcome == Outcome::KeptTargetExists)
        work.keptEntries.push_back(entry);
    if (!work.record)
        return;
    RememberedLink* known = work.record->Find(entry.symlink);
    switch (outcome.outcome) {
    case Outcome::Created:
    case Outcome::ReTargeted: {
        RememberedLink made;
        made.path = entry.symlink;
        made.target = outcome.target;
        made.listedTarget = entry.target;
        made.directoryLink = outcome.directoryLink;
        // The first creation knew best what stood before.
        made.boundary = known ? known->boundary : entry.existing;
        made.productCode = work.settings.productCode;
        made.seen = true;
        work.record->Remember(made);
        break;
    }
    case Outcome::Removed:
        work.record->Forget(entry.symlink);
        break;
    default:
        if (known)
            known->seen = true;
        break;
    }
}

void RunDeferredAction(msistd::CSession& session, const DeferredActionKind& kind) {
    session.Log(L"Starting...");
    // The list is read onto the end of the line that logs it, and is loaded
    // from there: a list is megabytes long, and the session holds it too.
    std::wstring data = session.LineStart(std::wstring());
    const size_t dataStart = data.size();
    session.Property(L"CustomActionData").AppendValueTo(data);
    if (data.size() == dataStart) {
        session.Log(L"No input data. Ignore.");
        return;
    }
    session.Log(L"Processing data: ");

    // The list says which values no line may show: it is loaded before any
    // line shows it, and its line comes before what the load ends in. Memory
    // running out in the load leaves the values to hide unknown: the list is
    // not shown then.
    LinkListReader reader;
    const bool loaded = reader.Load(std::wstring_view(data).substr(dataStart));
    if (loaded) {
        std::vector<std::wstring> hidden;
        if (!reader.HiddenValues(hidden)) {
            // Which values the list hides is not known: the list is not shown.
            session.Log(UnreadableListLine);
            return;
        }
        for (const std::wstring& value : hidden)
            session.Hide(value);
    }
    session.LogLine(data);
    // The document holds the list now.
    std::wstring().swap(data);
    if (!loaded) {
        reader.LogLoadFailure(session);
        return;
    }

    const std::optional<RunSettings> settings = ReadRunSettings(reader);
    if (!settings) {
        session.Log(UnreadableListLine);
        return;
    }
    if (MsiGetMode(session.MsiHandle(), MSIRUNMODE_ROLLBACK)) {
        RollBackRun(*settings, kind.rollbackOf, session);
        return;
    }
    if (MsiGetMode(session.MsiHandle(), MSIRUNMODE_COMMIT)) {
        CommitRun(*settings, session);
        return;
    }
    WalkInScript(reader, kind, *settings, session);
}

}  // namespace actions
