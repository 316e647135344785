#include "MsiSession.h"

namespace standin {
namespace {

bool ReadableWhenDeferred(const std::wstring& name) {
    return name == L"CustomActionData" || name == L"ProductCode" || name == L"UserSID";
}

}  // namespace

void MsiSession::SetProperty(const std::wstring& name, const std::wstring& value) {
    std::lock_guard<std::mutex> guard(lock_);
    if (value.empty())
        properties_.erase(name);
    else
        properties_[name] = value;
}

bool MsiSession::GetProperty(const std::wstring& name, std::wstring& value) const {
    value.clear();
    if (kind_ == Kind::Deferred && !ReadableWhenDeferred(name))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    auto found = properties_.find(name);
    if (found == properties_.end())
        return false;
    value = found->second;
    return true;
}

PropertyLookup MsiSession::Lookup() const {
    std::shared_ptr<const MsiSession> session = shared_from_this();
    return [session](const std::wstring& name, std::wstring& value) {
        return session->GetProperty(name, value);
    };
}

void MsiSession::AppendLogLine(std::wstring line) {
    std::lock_guard<std::mutex> guard(lock_);
    log_.push_back(std::move(line));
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
