// An installer session as a custom action sees it: properties, the installer
// log that MsiProcessMessage writes, and the active database (immediate
// sessions only).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CompactText.h"
#include "FormatAndCondition.h"
#include "InstallerStandIn.h"
#include "MsiDatabase.h"

namespace standin {

// Always made with std::make_shared: Lookup() shares ownership of it.
class MsiSession : public std::enable_shared_from_this<MsiSession> {
public:
    enum class Kind { Immediate, Deferred };

    MsiSession(Kind kind, std::shared_ptr<MsiDatabase> database)
        : kind_(kind), database_(std::move(database)) {}

    Kind SessionKind() const { return kind_; }
    // The part of the execution script a deferred session runs in.
    ScriptPart Part() const;
    void SetPart(ScriptPart part);
    // Null for a deferred session or one built without a database.
    std::shared_ptr<MsiDatabase> Database() const { return database_; }

    // Names are case-sensitive. An empty value removes the property. Values
    // are kept compact, and a long value equal to one the session holds
    // shares its text: ScanTable gives seven properties the same link list.
    void SetProperty(const std::wstring& name, CompactText value);
    void SetProperty(const std::wstring& name, std::shared_ptr<const CompactText> value);
    // What a custom action reads: false (an empty value) for an unset
    // property, and in a deferred session for every property but
    // CustomActionData, ProductCode and UserSID, whatever was stored.
    bool GetProperty(const std::wstring& name, std::wstring& value) const;
    // The same, without a copy of the text: null where GetProperty is false.
    std::shared_ptr<const CompactText> PropertyValue(const std::wstring& name) const;
    // What "[#file]", "[!file]" and "[$component]" format to (keys with their
    // mark), set once costing has placed the package; a deferred session has
    // none.
    void SetCostedReferences(std::map<std::wstring, std::wstring> references);

    // GetProperty as a lookup for the formatter and the condition evaluator;
    // a name that starts with '#', '!' or '$' is a costed reference. It holds
    // a reference to the session, so it outlives the handle.
    PropertyLookup Lookup() const;

    // With a sink, each line goes to it as it is written and none is kept.
    using LogSink = std::function<void(const CompactText&)>;
    void SetLogSink(LogSink sink);
    // A sink reads `line` where it is (a link list's line is megabytes long);
    // without one, the session keeps a wide copy.
    void AppendLogLine(const CompactText& line);
    std::vector<std::wstring> LogLines() const;
    void ClearLog();

private:
    const Kind kind_;
    ScriptPart part_ = ScriptPart::Script;
    const std::shared_ptr<MsiDatabase> database_;
    mutable std::mutex lock_;
    std::map<std::wstring, std::shared_ptr<const CompactText>> properties_;
    std::map<std::wstring, std::wstring> costedReferences_;
    std::vector<std::wstring> log_;
    LogSink sink_;
};

}  // namespace standin
