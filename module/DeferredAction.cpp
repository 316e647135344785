#include "module/DeferredAction.h"

#include <optional>
#include <string>

#include "module/LinkListReader.h"
#include "sources/stdInstallLib/DecimalText.h"
#include "sources/stdInstallLib/Property.h"

namespace {

// Children are numbered from 1 in the lines that name them.
std::wstring EntryNumber(long index) {
    return msistd::DecimalText(index + 1);
}

// Reads the attributes the action needs, in their order; absent (and
// logged) when the child cannot serve as an entry.
std::optional<LinkEntry> ReadEntry(const LinkListReader& reader, long index,
                                   const std::vector<LinkEntryAttribute>& attributes,
                                   const msistd::CSession& session) {
    if (!reader.IsElement(index)) {
        session.Log(L"Failed: entry " + EntryNumber(index) + L" is not an element");
        return std::nullopt;
    }
    LinkEntry entry;
    for (const LinkEntryAttribute& attribute : attributes) {
        std::optional<std::wstring> value = reader.Value(index, attribute.name);
        if (!value) {
            session.Log(L"Failed: entry " + EntryNumber(index) + L" has no attribute " +
                        attribute.name);
            return std::nullopt;
        }
        entry.*attribute.field = std::move(*value);
    }
    return entry;
}

// "Processing: symlink = ..., target = ...", each attribute read as its
// name and value.
std::wstring EntryLine(const LinkEntry& entry, const std::vector<LinkEntryAttribute>& attributes) {
    std::wstring line = L"Processing: ";
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (i > 0)
            line += L", ";
        line += attributes[i].name;
        line += L" = ";
        line += entry.*attributes[i].field;
    }
    return line;
}

}  // namespace

void RunDeferredAction(const msistd::CSession& session, const DeferredActionKind& kind) {
    session.Log(L"Starting...");
    // The list is read onto the end of the line that logs it, and is then
    // the reader's: a list is megabytes long, and the session holds it too.
    std::wstring data = session.LineStart(std::wstring());
    const size_t dataStart = data.size();
    session.Property(L"CustomActionData").AppendValueTo(data);
    if (data.size() == dataStart) {
        session.Log(L"No input data. Ignore.");
        return;
    }
    session.Log(L"Processing data: ");
    session.LogLine(data);
    data.erase(0, dataStart);

    LinkListReader reader;
    if (!reader.Open(session, data))
        return;
    // The document holds the list now.
    std::wstring().swap(data);

    // The count is asked anew before every entry.
    for (long index = 0;; ++index) {
        const long count = reader.Count();
        if (count < 0) {
            session.Log(L"Failed: failed to read the entries of the link list");
            return;
        }
        if (index >= count)
            return;
        std::optional<LinkEntry> entry = ReadEntry(reader, index, kind.attributes, session);
        if (!entry)
            continue;
        session.Log(EntryLine(*entry, kind.attributes));
        linkops::ChangeContext context(session);
        const EntryOutcome outcome = kind.operation(*entry, context);
        const std::wstring line = OutcomeLogLine(outcome, *entry);
        if (!line.empty())
            session.Log(line);
    }
}
