// The installer stand-in's own API, for tests and the simulator: build
// packages and sessions, read the installer log, count open handles.
// The msi.dll calls themselves are in MsiApi.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CompactText.h"
#include "MsiApi.h"

struct _LibmsiDatabase;

namespace standin {

// Creates a package in a new temporary file by running `sql` statements
// (CREATE TABLE, INSERT ...) through libmsi, and returns an open database
// handle (owned by the caller). 0 when a statement fails; `error` says why.
// The file is removed when the database goes: when its handle and every
// session and view that use it are closed.
MSIHANDLE CreateDatabase(const std::vector<std::string>& sql, std::string* error = nullptr);

// Writes a package file at `path` (replacing one that is there) by running
// `sql` as CreateDatabase does, and keeps it. False when a statement fails or
// the file cannot be written; `error` says why.
bool WritePackage(const std::string& path, const std::vector<std::string>& sql,
                  std::string* error = nullptr);

// Opens a real .msi file read-only. 0 when it cannot be opened.
MSIHANDLE OpenDatabase(const std::string& path, std::string* error = nullptr);

// The libmsi database behind an open database handle, for the tools'
// reading of what the msi.dll calls here do not offer (a Binary row's
// stream); null for any other handle. It lives while the handle does.
_LibmsiDatabase* LibmsiDatabaseOf(MSIHANDLE database);

// An immediate session over `database` (0: no active database). The session
// keeps its own reference to the database; the caller closes both handles.
// 0 when `database` is not an open database handle.
MSIHANDLE CreateSession(MSIHANDLE database);

// A deferred session, as in an execution script: no active database, and the
// property "CustomActionData" holds `customActionData`. Only
// CustomActionData, ProductCode and UserSID can be read from it (others read
// as empty, also in formatting and conditions); MsiSetPropertyW stores any
// name, so a test or the simulator can give it a ProductCode.
MSIHANDLE CreateDeferredSession(const std::wstring& customActionData);
// The same over a text the caller shares rather than copies (a long link list).
MSIHANDLE CreateDeferredSession(std::shared_ptr<const CompactText> customActionData);

// What MsiGetMode answers in a deferred session: a rollback action runs in
// the rollback part of the script, a commit action in the commit part, any
// other in the script itself (the default). False for a handle that is not
// a deferred session.
enum class ScriptPart { Script, Rollback, Commit };
bool SetScriptPart(MSIHANDLE session, ScriptPart part);

// The value of property `name` of `session` as the session holds it, shared
// rather than copied; null when it is unset or the handle is no session.
std::shared_ptr<const CompactText> SharedProperty(MSIHANDLE session, const std::wstring& name);

// What "[#file]", "[!file]" and "[$component]" format to in `session` once
// costing has placed the package's files and components: keys with their
// mark ("#File", "!File", "$Component"); a reference to anything else
// formats to nothing, as every such reference does before costing. False
// when the handle is no session.
bool SetCostedReferences(MSIHANDLE session, std::map<std::wstring, std::wstring> references);

// The lines that MsiProcessMessage(INSTALLMESSAGE_INFO) wrote into the
// session's log, each already formatted, in order. Empty for a handle that is
// not an open session.
std::vector<std::wstring> InstallerLog(MSIHANDLE session);
void ClearInstallerLog(MSIHANDLE session);

// Hands each line that MsiProcessMessage writes into `session`'s log to
// `sink` as it is written, in place of keeping it, so that a long log is never
// held whole. An empty sink goes back to keeping the lines.
void SetInstallerLogSink(MSIHANDLE session, std::function<void(const std::wstring&)> sink);
// The same, the sink reading each line where the session keeps it, without a
// wide copy: a link list's line is megabytes long.
void SetCompactInstallerLogSink(MSIHANDLE session, std::function<void(const CompactText&)> sink);

// Handles of every kind that are open now.
size_t OpenHandleCount();

}  // namespace standin
