#include "module/DeferredAction.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "module/LinkListReader.h"
#include "sources/stdInstallLib/DecimalText.h"
#include "sources/stdInstallLib/Property.h"

namespace {

// Children are numbered from 1 in the lines that name them.
std::wstring EntryNumber(long index) {
    return msistd::DecimalText(index + 1);
}

// Reads the attributes the action needs, in their fixed order; absent (and
// logged) when the child cannot serve as an entry.
std::optional<LinkEntry> ReadEntry(const LinkListReader& reader, long index,
                                   EntryAttributes attributes, const msistd::CSession& session) {
    if (!reader.IsElement(index)) {
        session.Log(L"Failed: entry " + EntryNumber(index) + L" is not an element");
        return std::nullopt;
    }
    // Creation reads the first two, symlink and target.
    const size_t used = attributes == EntryAttributes::All ? LinkEntryAttributes.size() : 2;

    LinkEntry entry;
    for (size_t i = 0; i < used; ++i) {
        const LinkEntryAttribute& attribute = LinkEntryAttributes[i];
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

std::wstring EntryLine(const LinkEntry& entry, EntryAttributes attributes) {
    std::wstring line = L"Processing: symlink = " + entry.symlink + L", target = " + entry.target;
    if (attributes == EntryAttributes::All)
        line += L", re_target = " + entry.re_target + L", exclude = " + entry.exclude;
    return line;
}

}  // namespace

void RunDeferredAction(msistd::CSession& session, EntryAttributes attributes,
                       EntryOperation operation) {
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
    // line shows it. Whatever the load ends in, the list's line comes first.
    LinkListReader reader;
    bool loaded = false;
    try {
        loaded = reader.Load(std::wstring_view(data).substr(dataStart));
    } catch (const std::bad_alloc&) {
        session.LogLine(data);
        throw;
    }
    if (loaded) {
        for (const std::wstring& value : reader.HiddenValues())
            session.Hide(value);
    }
    session.LogLine(data);
    // The document holds the list now.
    std::wstring().swap(data);
    if (!loaded) {
        reader.LogLoadFailure(session);
        return;
    }

    // The count is asked anew before every entry.
    for (long index = 0;; ++index) {
        const long count = reader.Count();
        if (count < 0) {
            session.Log(L"Failed: failed to read the entries of the link list");
            return;
        }
        if (index >= count)
            return;
        std::optional<LinkEntry> entry = ReadEntry(reader, index, attributes, session);
        if (!entry)
            continue;
        session.Log(EntryLine(*entry, attributes));
        operation(*entry, session);
    }
}
