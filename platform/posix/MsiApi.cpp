// The msi.dll calls of MsiApi.h over the stand-in's handle table, sessions,
// records and libmsi databases.
//
// Every call first asks the fault injection (ShouldFail) whether to fail, and
// then fails the way the real call fails, with this usual code when the fault
// names none (InjectFaultAtCall):
//   MsiCreateRecord, MsiGetActiveDatabase         return handle 0
//   MsiRecordSetStringW                           ERROR_INVALID_HANDLE
//   MsiRecordGetStringW, MsiGetPropertyW,
//   MsiFormatRecordW                              ERROR_INVALID_HANDLE; buffer
//                                                 and count left as they were
//   MsiRecordGetFieldCount                        (UINT)-1, as for a bad handle
//   MsiRecordIsNull                               the code (ERROR_INVALID_HANDLE)
//   MsiSetPropertyW                               ERROR_FUNCTION_FAILED
//   MsiProcessMessage                             -1
//   MsiDatabaseOpenViewW                          ERROR_BAD_QUERY_SYNTAX, view 0
//   MsiViewExecute                                ERROR_FUNCTION_FAILED
//   MsiViewFetch                                  ERROR_FUNCTION_FAILED, record 0
//   MsiEvaluateConditionW                         MSICONDITION_ERROR
//   MsiGetMode                                    FALSE, as for a bad handle
//   MsiCloseHandle                                counted, never failed: a close
//                                                 that fails only leaks the handle,
//                                                 which no caller can act on, and a
//                                                 sweep failing each call in turn
//                                                 would report every leak as a fault.
// A planned fault of the kind ThrowBadAlloc leaves the call as std::bad_alloc
// (MsiCloseHandle excepted).
#include "MsiApi.h"

#include <cwchar>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "FaultInjection.h"
#include "FormatAndCondition.h"
#include "MsiHandleTable.h"
#include "MsiReadContract.h"
#include "WideText.h"

namespace standin {
namespace {

// The installer keeps records to this many fields.
constexpr UINT kMaxRecordFields = 65535;

MsiHandleTable& Table() {
    return MsiHandleTable::Instance();
}

// Field 0 as the template, fields 1..n as the values, properties from
// `session` (none when null).
std::wstring FormatRecord(const MsiSession* session, const MsiRecord& record) {
    std::wstring templateText;
    std::vector<std::optional<std::wstring>> values;
    {
        std::lock_guard<std::mutex> guard(record.lock);
        // A log line mostly: the fields are not needed.
        if (record.fields[0] && standin::FormatsToItself(*record.fields[0]))
            return record.fields[0]->Wide();
        if (record.fields[0])
            templateText = record.fields[0]->Wide();
        values.reserve(record.fields.size() - 1);
        for (auto field = record.fields.begin() + 1; field != record.fields.end(); ++field)
            values.push_back(*field ? std::optional<std::wstring>((*field)->Wide()) : std::nullopt);
    }
    if (!session)
        return FormatTemplate(templateText, values, nullptr);
    const PropertyLookup lookup = session->Lookup();
    return FormatTemplate(templateText, values, &lookup);
}

}  // namespace
}  // namespace standin

using standin::MsiDatabase;
using standin::MsiRecord;
using standin::MsiSession;
using standin::MsiView;
using standin::ShouldFail;
using standin::Table;

extern "C" {

UINT WINAPI MsiCloseHandle(MSIHANDLE handle) {
    uint32_t ignored = 0;
    // Counted like every call; a planned fault is used up and not acted on
    // (see the top of this file), not even a thrown one: closes run in
    // destructors, where an exception ends the process.
    try {
        (void)ShouldFail(__func__, ERROR_INVALID_HANDLE, ignored);
    } catch (const std::bad_alloc&) {
    }
    if (handle == 0)
        return ERROR_SUCCESS;
    return Table().Close(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

MSIHANDLE WINAPI MsiCreateRecord(UINT fieldCount) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_NOT_ENOUGH_MEMORY, code))
        return 0;
    if (fieldCount > standin::kMaxRecordFields)
        return 0;
    return Table().Add(std::make_shared<MsiRecord>(fieldCount));
}

UINT WINAPI MsiRecordSetStringW(MSIHANDLE record, UINT field, LPCWSTR value) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_INVALID_HANDLE, code))
        return code;
    auto found = Table().Find<MsiRecord>(record);
    if (!found)
        return ERROR_INVALID_HANDLE;
    // A null or empty text makes the field null, as the installer documents.
    std::optional<standin::CompactText> text;
    if (value && *value)
        text.emplace(value);
    std::lock_guard<std::mutex> guard(found->lock);
    if (field >= found->fields.size())
        return ERROR_INVALID_PARAMETER;
    found->fields[field] = std::move(text);
    return ERROR_SUCCESS;
}

UINT WINAPI MsiRecordGetStringW(MSIHANDLE record, UINT field, LPWSTR buffer, DWORD* count) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_INVALID_HANDLE, code))
        return code;
    auto found = Table().Find<MsiRecord>(record);
    if (!found)
        return ERROR_INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(found->lock);
    // A null field, or one beyond the count, reads as empty.
    if (field < found->fields.size() && found->fields[field])
        return standin::CopyOutText(*found->fields[field], buffer, count);
    return standin::CopyOutText(standin::CompactText(), buffer, count);
}

UINT WINAPI MsiRecordGetFieldCount(MSIHANDLE record) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_INVALID_HANDLE, code))
        return static_cast<UINT>(-1);
    auto found = Table().Find<MsiRecord>(record);
    if (!found)
        return static_cast<UINT>(-1);
    std::lock_guard<std::mutex> guard(found->lock);
    return static_cast<UINT>(found->fields.size() - 1);
}

BOOL WINAPI MsiRecordIsNull(MSIHANDLE record, UINT field) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_INVALID_HANDLE, code))
        return static_cast<BOOL>(code);
    auto found = Table().Find<MsiRecord>(record);
    if (!found)
        return static_cast<BOOL>(ERROR_INVALID_HANDLE);  // as documented
    std::lock_guard<std::mutex> guard(found->lock);
    // A field that does not exist counts as null.
    return field >= found->fields.size() || !found->fields[field] ? TRUE : FALSE;
}

UINT WINAPI MsiFormatRecordW(MSIHANDLE install, MSIHANDLE record, LPWSTR buffer, DWORD* count) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_INVALID_HANDLE, code))
        return code;
    auto found = Table().Find<MsiRecord>(record);
    if (!found)
        return ERROR_INVALID_HANDLE;
    std::shared_ptr<MsiSession> session;
    if (install != 0) {
        session = Table().Find<MsiSession>(install);
        if (!session)
            return ERROR_INVALID_HANDLE;
    }
    if (buffer && !count)
        return ERROR_INVALID_PARAMETER;
    return standin::CopyOutText(standin::FormatRecord(session.get(), *found), buffer, count);
}

UINT WINAPI MsiGetPropertyW(MSIHANDLE install, LPCWSTR name, LPWSTR buffer, DWORD* count) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_INVALID_HANDLE, code))
        return code;
    auto session = Table().Find<MsiSession>(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (!name)
        return ERROR_INVALID_PARAMETER;
    // A missing property reads as empty, not as an error.
    const std::shared_ptr<const standin::CompactText> value = session->PropertyValue(name);
    if (!value)
        return standin::CopyOutText(standin::CompactText(), buffer, count);
    return standin::CopyOutText(*value, buffer, count);
}

UINT WINAPI MsiSetPropertyW(MSIHANDLE install, LPCWSTR name, LPCWSTR value) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_FUNCTION_FAILED, code))
        return code;
    auto session = Table().Find<MsiSession>(install);
    if (!session)
        return ERROR_INVALID_HANDLE;
    if (!name || !*name)
        return ERROR_INVALID_PARAMETER;
    session->SetProperty(name, standin::CompactText(value ? value : L""));
    return ERROR_SUCCESS;
}

// A bad session answers ERROR_INVALID_HANDLE as under Wine, where the
// end-to-end tests run; a bad record answers -1, as the installer documents
// for an invalid parameter. Only information messages enter the log; other
// types are taken and answer 0 (no action), as with no user interface.
int WINAPI MsiProcessMessage(MSIHANDLE install, INSTALLMESSAGE type, MSIHANDLE record) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_INVALID_HANDLE, code))
        return -1;
    auto session = Table().Find<MsiSession>(install);
    if (!session)
        return static_cast<int>(ERROR_INVALID_HANDLE);
    auto found = Table().Find<MsiRecord>(record);
    if (!found)
        return -1;
    if ((static_cast<unsigned>(type) & 0xFF000000u) != INSTALLMESSAGE_INFO)
        return 0;
    {
        // A log line mostly formats to itself: it goes to the log from the
        // record, not from a copy of it.
        std::lock_guard<std::mutex> guard(found->lock);
        const std::optional<standin::CompactText>& templateText = found->fields[0];
        if (templateText && standin::FormatsToItself(*templateText)) {
            session->AppendLogLine(*templateText);
            return 0;
        }
    }
    session->AppendLogLine(standin::CompactText(standin::FormatRecord(session.get(), *found)));
    return 0;
}

MSIHANDLE WINAPI MsiGetActiveDatabase(MSIHANDLE install) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_INVALID_HANDLE, code))
        return 0;
    auto session = Table().Find<MsiSession>(install);
    if (!session || !session->Database())
        return 0;
    return Table().Add(session->Database());
}

UINT WINAPI MsiDatabaseOpenViewW(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view) {
    uint32_t code = 0;
    if (view)
        *view = 0;
    if (ShouldFail(__func__, ERROR_BAD_QUERY_SYNTAX, code))
        return code;
    auto found = Table().Find<MsiDatabase>(database);
    if (!found)
        return ERROR_INVALID_HANDLE;
    if (!query || !view)
        return ERROR_INVALID_PARAMETER;
    auto opened = MsiView::Open(found, standin::ToUtf8(query), code);
    if (!opened)
        return code;
    *view = Table().Add(std::move(opened));
    return ERROR_SUCCESS;
}

UINT WINAPI MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters) {
    uint32_t code = 0;
    if (ShouldFail(__func__, ERROR_FUNCTION_FAILED, code))
        return code;
    auto found = Table().Find<MsiView>(view);
    if (!found)
        return ERROR_INVALID_HANDLE;
    std::shared_ptr<MsiRecord> values;
    if (parameters != 0) {
        values = Table().Find<MsiRecord>(parameters);
        if (!values)
            return ERROR_INVALID_HANDLE;
    }
    return found->Execute(values.get());
}

UINT WINAPI MsiViewFetch(MSIHANDLE view, MSIHANDLE* record) {
    uint32_t code = 0;
    if (record)
        *record = 0;
    if (ShouldFail(__func__, ERROR_FUNCTION_FAILED, code))
        return code;
    auto found = Table().Find<MsiView>(view);
    if (!found)
        return ERROR_INVALID_HANDLE;
    if (!record)
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<MsiRecord> row;
    const UINT result = found->Fetch(row);
    if (result == ERROR_SUCCESS)
        *record = Table().Add(std::move(row));
    return result;
}

MSICONDITION WINAPI MsiEvaluateConditionW(MSIHANDLE install, LPCWSTR condition) {
    uint32_t code = 0;
    if (ShouldFail(__func__, MSICONDITION_ERROR, code))
        return MSICONDITION_ERROR;
    auto session = Table().Find<MsiSession>(install);
    if (!session)
        return MSICONDITION_ERROR;
    if (!condition)
        return MSICONDITION_NONE;
    return static_cast<MSICONDITION>(standin::EvaluateCondition(condition, session->Lookup()));
}

// As documented for MsiGetMode: a deferred action may ask only whether it
// runs in the script (SCHEDULED), in its rollback part or in its commit
// part; anything else is FALSE there. An immediate action is never in the
// script; rollback is enabled unless RollbackDisabled holds a number other
// than 0 (as Wine reads it), and maintenance is "Installed" being set.
BOOL WINAPI MsiGetMode(MSIHANDLE install, MSIRUNMODE mode) {
    uint32_t code = 0;
    if (ShouldFail(__func__, 0, code))
        return FALSE;
    auto session = Table().Find<MsiSession>(install);
    if (!session)
        return FALSE;
    using standin::ScriptPart;
    if (session->SessionKind() == standin::MsiSession::Kind::Deferred) {
        switch (mode) {
        case MSIRUNMODE_SCHEDULED:
            return TRUE;
        case MSIRUNMODE_ROLLBACK:
            return session->Part() == ScriptPart::Rollback;
        case MSIRUNMODE_COMMIT:
            return session->Part() == ScriptPart::Commit;
        default:
            return FALSE;
        }
    }
    std::wstring value;
    switch (mode) {
    case MSIRUNMODE_ROLLBACKENABLED:
        session->GetProperty(L"RollbackDisabled", value);
        return std::wcstol(value.c_str(), nullptr, 10) == 0;
    case MSIRUNMODE_MAINTENANCE:
        return session->GetProperty(L"Installed", value) && !value.empty();
    default:
        return FALSE;
    }
}

}  // extern "C"
