// The stand-in's own API (InstallerStandIn.h): packages, sessions, the log
// and the handle count, for tests and the simulator.
#include "InstallerStandIn.h"

#include <cstdlib>
#include <unistd.h>

#include "MsiHandleTable.h"

namespace standin {
namespace {

MsiHandleTable& Table() {
    return MsiHandleTable::Instance();
}

void SetError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

// A new empty file for a package, under TMPDIR or /tmp; empty on failure.
std::string NewTemporaryPackagePath() {
    const char* directory = std::getenv("TMPDIR");
    std::string path =
        std::string(directory && *directory ? directory : "/tmp") + "/tessaline-standin-XXXXXX.msi";
    const int descriptor = mkstemps(&path[0], 4);
    if (descriptor < 0)
        return std::string();
    close(descriptor);
    return path;
}

}  // namespace

MSIHANDLE CreateDatabase(const std::vector<std::string>& sql, std::string* error) {
    const std::string path = NewTemporaryPackagePath();
    if (path.empty()) {
        SetError(error, "cannot make a temporary file for the package");
        return 0;
    }
    std::string why;
    auto database = MsiDatabase::Create(path, sql, true, why);
    if (!database) {
        SetError(error, why);
        return 0;
    }
    return Table().Add(std::move(database));
}

bool WritePackage(const std::string& path, const std::vector<std::string>& sql,
                  std::string* error) {
    std::string why;
    if (!MsiDatabase::Create(path, sql, false, why)) {
        SetError(error, why);
        return false;
    }
    return true;
}

MSIHANDLE OpenDatabase(const std::string& path, std::string* error) {
    std::string why;
    auto database = MsiDatabase::OpenReadOnly(path, why);
    if (!database) {
        SetError(error, why);
        return 0;
    }
    return Table().Add(std::move(database));
}

_LibmsiDatabase* LibmsiDatabaseOf(MSIHANDLE database) {
    const auto found = Table().Find<MsiDatabase>(database);
    return found ? found->Native() : nullptr;
}

MSIHANDLE CreateSession(MSIHANDLE database) {
    std::shared_ptr<MsiDatabase> active;
    if (database != 0) {
        active = Table().Find<MsiDatabase>(database);
        if (!active)
            return 0;
    }
    return Table().Add(std::make_shared<MsiSession>(MsiSession::Kind::Immediate, active));
}

MSIHANDLE CreateDeferredSession(const std::wstring& customActionData) {
    return CreateDeferredSession(std::make_shared<const CompactText>(customActionData));
}

MSIHANDLE CreateDeferredSession(std::shared_ptr<const CompactText> customActionData) {
    auto session = std::make_shared<MsiSession>(MsiSession::Kind::Deferred, nullptr);
    session->SetProperty(L"CustomActionData", std::move(customActionData));
    return Table().Add(std::move(session));
}

bool SetScriptPart(MSIHANDLE session, ScriptPart part) {
    auto found = Table().Find<MsiSession>(session);
    if (!found || found->SessionKind() != MsiSession::Kind::Deferred)
        return false;
    found->SetPart(part);
    return true;
}

std::shared_ptr<const CompactText> SharedProperty(MSIHANDLE session, const std::wstring& name) {
    auto found = Table().Find<MsiSession>(session);
    return found ? found->PropertyValue(name) : nullptr;
}

bool SetCostedReferences(MSIHANDLE session, std::map<std::wstring, std::wstring> references) {
    auto found = Table().Find<MsiSession>(session);
    if (!found)
        return false;
    found->SetCostedReferences(std::move(references));
    return true;
}

std::vector<std::wstring> InstallerLog(MSIHANDLE session) {
    auto found = Table().Find<MsiSession>(session);
    return found ? found->LogLines() : std::vector<std::wstring>();
}

void ClearInstallerLog(MSIHANDLE session) {
    if (auto found = Table().Find<MsiSession>(session))
        found->ClearLog();
}

void SetInstallerLogSink(MSIHANDLE session, std::function<void(const std::wstring&)> sink) {
    if (!sink) {
        SetCompactInstallerLogSink(session, nullptr);
        return;
    }
    SetCompactInstallerLogSink(
        session, [sink = std::move(sink)](const CompactText& line) { sink(line.Wide()); });
}

void SetCompactInstallerLogSink(MSIHANDLE session, std::function<void(const CompactText&)> sink) {
    if (auto found = Table().Find<MsiSession>(session))
        found->SetLogSink(std::move(sink));
}

size_t OpenHandleCount() {
    return Table().OpenCount();
}

}  // namespace standin
