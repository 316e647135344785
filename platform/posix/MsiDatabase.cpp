#include "MsiDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "Libmsi.h"
#include "LibmsiText.h"
#include "WideText.h"

namespace standin {
namespace {

void DropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

void QuietLibmsiOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* show = std::getenv("TESSALINE_LIBMSI_LOG");
        if (show && std::string(show) == "1")
            return;
        const auto levels =
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                        G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
        g_log_set_handler(nullptr, levels, DropMessage, nullptr);
        g_log_set_handler("libmsi", levels, DropMessage, nullptr);
        // The storage and stream libraries beneath it speak the same way of
        // a package cut short ("ole_seek_block: assertion ... failed"); the
        // caller reports the package as unreadable in its own words.
        g_log_set_handler("libgsf:msole", levels, DropMessage, nullptr);
        g_log_set_handler("GLib-GIO", levels, DropMessage, nullptr);
    });
}

namespace {

// libmsi's result enumeration to the installer's codes. An error of another
// domain, or none at all where one was due, counts as a failed function.
UINT ToInstallerCode(const GError* error) {
    if (!error || error->domain != LIBMSI_RESULT_ERROR)
        return ERROR_FUNCTION_FAILED;
    switch (error->code) {
    case LIBMSI_RESULT_SUCCESS:
        return ERROR_SUCCESS;
    case LIBMSI_RESULT_ACCESS_DENIED:
        return ERROR_ACCESS_DENIED;
    case LIBMSI_RESULT_INVALID_HANDLE:
        return ERROR_INVALID_HANDLE;
    case LIBMSI_RESULT_NOT_ENOUGH_MEMORY:
    case LIBMSI_RESULT_OUTOFMEMORY:
        return ERROR_NOT_ENOUGH_MEMORY;
    case LIBMSI_RESULT_INVALID_DATA:
        return 13u;  // ERROR_INVALID_DATA
    case LIBMSI_RESULT_INVALID_PARAMETER:
        return ERROR_INVALID_PARAMETER;
    case LIBMSI_RESULT_OPEN_FAILED:
        return 110u;  // ERROR_OPEN_FAILED
    case LIBMSI_RESULT_CALL_NOT_IMPLEMENTED:
        return 120u;  // ERROR_CALL_NOT_IMPLEMENTED
    case LIBMSI_RESULT_MORE_DATA:
        return ERROR_MORE_DATA;
    case LIBMSI_RESULT_NOT_FOUND:
        return 1168u;  // ERROR_NOT_FOUND
    case LIBMSI_RESULT_CONTINUE:
        return 1246u;  // ERROR_CONTINUE
    case LIBMSI_RESULT_UNKNOWN_PROPERTY:
        return 1608u;  // ERROR_UNKNOWN_PROPERTY
    case LIBMSI_RESULT_BAD_QUERY_SYNTAX:
        return ERROR_BAD_QUERY_SYNTAX;
    case LIBMSI_RESULT_INVALID_FIELD:
        return 1616u;  // ERROR_INVALID_FIELD
    case LIBMSI_RESULT_FUNCTION_FAILED:
        return ERROR_FUNCTION_FAILED;
    case LIBMSI_RESULT_INVALID_TABLE:
        return ERROR_INVALID_TABLE;
    case LIBMSI_RESULT_DATATYPE_MISMATCH:
        return 1629u;  // ERROR_DATATYPE_MISMATCH
    case LIBMSI_RESULT_INVALID_DATATYPE:
        return 1804u;  // ERROR_INVALID_DATATYPE
    default:
        return ERROR_FUNCTION_FAILED;
    }
}

bool RunStatement(LibmsiDatabase* database, const std::string& sql, std::string& error) {
    ErrorSlot slot;
    QueryOwner query(libmsi_query_new(database, sql.c_str(), slot.Take()));
    if (!query) {
        error = "cannot prepare \"" + sql + "\": " + slot.Message();
        return false;
    }
    if (!libmsi_query_execute(query.get(), nullptr, slot.Take())) {
        error = "cannot run \"" + sql + "\": " + slot.Message();
        return false;
    }
    libmsi_query_close(query.get(), nullptr);
    return true;
}

}  // namespace

std::shared_ptr<MsiDatabase> MsiDatabase::Create(const std::string& path,
                                                 const std::vector<std::string>& sql,
                                                 bool removeFileWhenGone, std::string& error) {
    QuietLibmsiOnce();
    for (size_t i = 0; i < sql.size(); ++i) {
        const std::string why = UnstorableText(sql[i]);
        if (!why.empty()) {
            error = "cannot store statement " + std::to_string(i + 1) + " in " + path + ": " + why;
            if (removeFileWhenGone)
                std::remove(path.c_str());
            return nullptr;
        }
    }
    ErrorSlot slot;
    DatabaseOwner database(
        libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_CREATE, path.c_str(), slot.Take()));
    if (!database) {
        error = "cannot create " + path + ": " + slot.Message();
        if (removeFileWhenGone)
            std::remove(path.c_str());
        return nullptr;
    }
    bool built = true;
    for (const std::string& statement : sql) {
        if (!RunStatement(database.get(), statement, error)) {
            built = false;
            break;
        }
    }
    if (built && !libmsi_database_commit(database.get(), slot.Take())) {
        error = "cannot commit " + path + ": " + slot.Message();
        built = false;
    }
    if (!built) {
        database.reset();
        if (removeFileWhenGone)
            std::remove(path.c_str());
        return nullptr;
    }
    return std::shared_ptr<MsiDatabase>(
        new MsiDatabase(database.release(), removeFileWhenGone ? path : std::string()));
}

std::shared_ptr<MsiDatabase> MsiDatabase::OpenReadOnly(const std::string& path,
                                                       std::string& error) {
    QuietLibmsiOnce();
    ErrorSlot slot;
    DatabaseOwner database(
        libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, slot.Take()));
    if (!database) {
        error = "cannot open " + path;
        if (slot.Get())
            error += ": " + slot.Message();
        return nullptr;
    }
    return std::shared_ptr<MsiDatabase>(new MsiDatabase(database.release(), std::string()));
}

MsiDatabase::~MsiDatabase() {
    g_object_unref(database_);
    if (!removeOnClose_.empty())
        std::remove(removeOnClose_.c_str());
}

std::shared_ptr<MsiView> MsiView::Open(std::shared_ptr<MsiDatabase> database,
                                       const std::string& query, UINT& code) {
    QuietLibmsiOnce();
    ErrorSlot slot;
    QueryOwner native(libmsi_query_new(database->Native(), query.c_str(), slot.Take()));
    if (!native) {
        code = ToInstallerCode(slot.Get());
        return nullptr;
    }
    code = ERROR_SUCCESS;
    return std::shared_ptr<MsiView>(new MsiView(std::move(database), native.release()));
}

MsiView::~MsiView() {
    libmsi_query_close(query_, nullptr);
    g_object_unref(query_);
}

UINT MsiView::Execute(const MsiRecord* parameters) {
    RecordOwner native;
    if (parameters) {
        std::lock_guard<std::mutex> guard(parameters->lock);
        const auto& fields = parameters->fields;
        native.reset(libmsi_record_new(static_cast<guint>(fields.size() - 1)));
        for (size_t i = 1; i < fields.size(); ++i) {
            if (fields[i])
                libmsi_record_set_string(native.get(), static_cast<guint>(i),
                                         ToUtf8(fields[i]->Wide()).c_str());
        }
    }
    std::lock_guard<std::mutex> guard(lock_);
    ErrorSlot slot;
    if (executed_)
        libmsi_query_close(query_, nullptr);  // a second Execute starts over
    executed_ = false;
    if (!libmsi_query_execute(query_, native.get(), slot.Take()))
        return ToInstallerCode(slot.Get());
    executed_ = true;
    return ERROR_SUCCESS;
}

UINT MsiView::Fetch(std::shared_ptr<MsiRecord>& row) {
    row.reset();
    std::lock_guard<std::mutex> guard(lock_);
    if (!executed_)
        return ERROR_FUNCTION_FAILED;
    ErrorSlot slot;
    RecordOwner native(libmsi_query_fetch(query_, slot.Take()));
    if (!native)
        return slot.Get() ? ToInstallerCode(slot.Get()) : ERROR_NO_MORE_ITEMS;
    const guint count = libmsi_record_get_field_count(native.get());
    auto record = std::make_shared<MsiRecord>(count);
    for (guint i = 1; i <= count; ++i) {
        if (libmsi_record_is_null(native.get(), i))
            continue;
        gchar* text = libmsi_record_get_string(native.get(), i);
        record->fields[i].emplace(FromUtf8(text ? text : ""));
        g_free(text);
    }
    row = std::move(record);
    return ERROR_SUCCESS;
}

}  // namespace standin
