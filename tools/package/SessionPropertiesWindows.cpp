// tessaline.exe's model of the session a package starts with: properties
// and costed references in this process, formatted and evaluated by the
// code the stand-in's session runs on Linux (SessionProperties.h says why).
#include "SessionProperties.h"

#include <mutex>

#include "platform/posix/FormatAndCondition.h"

namespace package {
namespace {

struct ModelSession {
    std::map<std::wstring, std::wstring> properties;
    std::map<std::wstring, std::wstring> costedReferences;
};

// Model handles are numbered apart from msi.dll's and never reach it.
constexpr MSIHANDLE kFirstModelHandle = 0x40000000;

struct ModelSessions {
    std::mutex lock;
    std::map<MSIHANDLE, ModelSession> sessions;
    MSIHANDLE next = kFirstModelHandle;
};

ModelSessions& Sessions() {
    static ModelSessions sessions;
    return sessions;
}

// The session's answer for `name` as the formatter and the condition
// evaluator ask: a property, or a costed reference by its mark. Unset and
// empty are the same, as in the installer.
bool Lookup(MSIHANDLE session, const std::wstring& name, std::wstring& value) {
    ModelSessions& all = Sessions();
    const std::lock_guard<std::mutex> guard(all.lock);
    value.clear();
    const auto found = all.sessions.find(session);
    if (found == all.sessions.end())
        return false;
    const auto& from = standin::IsCostedReference(name) ? found->second.costedReferences
                                                        : found->second.properties;
    const auto entry = from.find(name);
    if (entry == from.end() || entry->second.empty())
        return false;
    value = entry->second;
    return true;
}

standin::PropertyLookup LookupIn(MSIHANDLE session) {
    return [session](const std::wstring& name, std::wstring& value) {
        return Lookup(session, name, value);
    };
}

}  // namespace

ToolSession::ToolSession(MSIHANDLE) {
    ModelSessions& all = Sessions();
    const std::lock_guard<std::mutex> guard(all.lock);
    handle_ = all.next++;
    all.sessions[handle_];
}

ToolSession::~ToolSession() {
    ModelSessions& all = Sessions();
    const std::lock_guard<std::mutex> guard(all.lock);
    all.sessions.erase(handle_);
}

std::wstring GetProperty(MSIHANDLE session, const std::wstring& name) {
    std::wstring value;
    Lookup(session, name, value);
    return standin::IsCostedReference(name) ? std::wstring() : value;
}

bool SetProperty(MSIHANDLE session, const std::wstring& name, const std::wstring& value) {
    ModelSessions& all = Sessions();
    const std::lock_guard<std::mutex> guard(all.lock);
    const auto found = all.sessions.find(session);
    if (found == all.sessions.end() || name.empty())
        return false;
    if (value.empty())
        found->second.properties.erase(name);
    else
        found->second.properties[name] = value;
    return true;
}

std::wstring FormatText(MSIHANDLE session, const std::wstring& text) {
    if (standin::FormatsToItself(text))
        return text;
    const standin::PropertyLookup lookup = LookupIn(session);
    return standin::FormatTemplate(text, {}, &lookup);
}

MSICONDITION EvaluateCondition(MSIHANDLE session, const std::wstring& condition) {
    return static_cast<MSICONDITION>(standin::EvaluateCondition(condition, LookupIn(session)));
}

void SetCostedReferences(MSIHANDLE session, std::map<std::wstring, std::wstring> references) {
    ModelSessions& all = Sessions();
    const std::lock_guard<std::mutex> guard(all.lock);
    const auto found = all.sessions.find(session);
    if (found != all.sessions.end())
        found->second.costedReferences = std::move(references);
}

}  // namespace package
