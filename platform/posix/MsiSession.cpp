/*
 * Holds the changing state of one installer session behind a single mutex, and gives out lookups
 * that keep the session alive. Property text comes in through SetProperty, whose by-value form
 * normally ends in the shared-pointer form, and goes out through PropertyValue, on which
 * GetProperty and the closure from Lookup rest. Stored texts are const and shared, so a reader can
 * go on using one after the lock is released.
 */
#include "MsiSession.h"

namespace standin {

ScriptPart MsiSession::Part() const {
    std::lock_guard<std::mutex> guard(lock_);
    return part_;
}

void MsiSession::SetPart(ScriptPart part) {
    std::lock_guard<std::mutex> guard(lock_);
    part_ = part;
}
namespace {

bool ReadableWhenDeferred(const std::wstring& name) {
    return name == L"CustomActionData" || name == L"ProductCode" || name == L"UserSID";
}

}  // namespace

// Shorter values are cheaper to copy than to look for.
constexpr size_t kSharedValueLength = 1024;

void MsiSession::SetProperty(const std::wstring& name, CompactText value) {
    if (value.empty()) {
        SetProperty(name, std::shared_ptr<const CompactText>());
        return;
    }
    // The guard must end with this block: the SetProperty call below takes the same mutex, which
    // is not recursive.
    if (value.size() >= kSharedValueLength) {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& property : properties_) {
            // No null check is needed, because the overload below erases a name instead of storing
            // a null or empty value.
            if (*property.second == value) {
                // Inserting while iterating does no harm here: map insertion leaves `property`
                // valid, and the loop is left at once.
                properties_[name] = property.second;
                return;
            }
        }
    }
    SetProperty(name, std::make_shared<const CompactText>(std::move(value)));
}

void MsiSession::SetProperty(const std::wstring& name, std::shared_ptr<const CompactText> value) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!value || value->empty())
        properties_.erase(name);
    else
        properties_[name] = std::move(value);
}

bool MsiSession::GetProperty(const std::wstring& name, std::wstring& value) const {
    const std::shared_ptr<const CompactText> stored = PropertyValue(name);
    value = stored ? stored->Wide() : std::wstring();
    return stored != nullptr;
}

std::shared_ptr<const CompactText> MsiSession::PropertyValue(const std::wstring& name) const {
    // `kind_` is const, so it is read without the lock.
    if (kind_ == Kind::Deferred && !ReadableWhenDeferred(name))
        return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    auto found = properties_.find(name);
    // The pointer is copied under the lock, so the text survives a later SetProperty that replaces
    // or erases it.
    return found == properties_.end() ? nullptr : found->second;
}

void MsiSession::SetCostedReferences(std::map<std::wstring, std::wstring> references) {
    std::lock_guard<std::mutex> guard(lock_);
    costedReferences_ = std::move(references);
}

PropertyLookup MsiSession::Lookup() const {
    std::shared_ptr<const MsiSession> session = shared_from_this();
    return [session](const std::wstring& name, std::wstring& value) {
        if (IsCostedReference(name)) {
            std::lock_guard<std::mutex> guard(session->lock_);
            const auto found = session->costedReferences_.find(name);
            const bool known = session->kind_ == Kind::Immediate &&
                               found != session->costedReferences_.end() && !found->second.empty();
            value = known ? found->second : std::wstring();
            return known;
        }
        // Reached without the lock held, as GetProperty takes it itself.
        return session->GetProperty(name, value);
    };
}

void MsiSession::SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> guard(lock_);
    sink_ = std::move(sink);
}

void MsiSession::AppendLogLine(const CompactText& line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!sink_) {
            log_.push_back(line.Wide());
            return;
        }
        // Calling a copy lets SetLogSink replace the member while a line is still being written.
        sink = sink_;
    }
    sink(line);  // outside the lock: the sink may read the session
}

std::vector<std::wstring> MsiSession::LogLines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return log_;
}

void MsiSession::ClearLog() {
    std::lock_guard<std::mutex> guard(lock_);
    log_.clear();
}

}  // namespace standin
