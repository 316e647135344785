// The package editor over libmsi (the Linux build).
#include "PackageEditor.h"

#include "platform/posix/Libmsi.h"
#include "platform/posix/LibmsiText.h"
#include "platform/posix/WideText.h"
#include "tools/package/LocalFile.h"
#include "tools/package/PackageStreams.h"
#include "tools/package/PackageSummary.h"

namespace tessaline {

// Holds a single reference on the GObject. Open stores only a non-null database here, and since
// this struct has no destructor of its own, ~PackageEditor must drop the reference.
struct PackageEditor::Database {
    LibmsiDatabase* libmsi;
};

using standin::ErrorSlot;
using standin::FromUtf8;
using standin::ToUtf8;

namespace {

// Builds the tail of an error text: ": " and the slot's message, or nothing when the slot has
// none, so "not an installer package" still reads as a whole sentence without a detail.
std::string Why(const ErrorSlot& slot) {
    const std::string message = slot.Message();
    return message.empty() ? std::string() : ": " + message;
}

// The record that fills a statement's markers; null and `error` set when a
// value cannot go into a package.
standin::RecordOwner MakeParameters(const std::vector<SqlValue>& values, std::string& error) {
    standin::RecordOwner record(libmsi_record_new(static_cast<guint>(values.size())));
    for (size_t i = 0; i < values.size(); ++i) {
        const SqlValue& value = values[i];
        // Record fields count from 1 while the vector counts from 0: with two values, values[0]
        // goes to field 1 for the first "?" and values[1] to field 2 for the second.
        const guint field = static_cast<guint>(i + 1);
        switch (value.kind) {
        case SqlValue::Kind::Text: {
            const std::string text = ToUtf8(value.text);
            // The text is tested before it is set, so a refusal ends Execute before the statement
            // is even prepared and the package is left as it was.
            const std::string why = standin::UnstorableText(text);
            if (!why.empty()) {
                error = "cannot store '" + text + "': " + why;
                return nullptr;
            }
            libmsi_record_set_string(record.get(), field, text.c_str());
            break;
        }
        case SqlValue::Kind::Integer:
            libmsi_record_set_int(record.get(), field, value.integer);
            break;
        case SqlValue::Kind::StreamFromFile:
            if (!libmsi_record_load_stream(record.get(), field, value.file.c_str())) {
                error = "cannot read '" + value.file + "'";
                return nullptr;
            }
            break;
        case SqlValue::Kind::Null:
            break;  // a new record's fields are null
        }
    }
    return record;
}

// Prepares `sql` and runs it with its markers filled from `values`; null
// and `error` set when libmsi refuses either.
standin::QueryOwner Execute(LibmsiDatabase* database, const std::wstring& sql,
                            const std::vector<SqlValue>& values, std::string& error) {
    standin::RecordOwner parameters;
    // A statement without markers runs with a null record. Asking for a record only when there are
    // values lets a null one inside this branch mean failure and nothing else.
    if (!values.empty()) {
        parameters = MakeParameters(values, error);
        if (!parameters)
            return nullptr;
    }
    ErrorSlot slot;
    const std::string text = ToUtf8(sql);
    standin::QueryOwner query(libmsi_query_new(database, text.c_str(), slot.Take()));
    if (!query) {
        error = "libmsi cannot prepare \"" + text + "\"" + Why(slot);
        return nullptr;
    }
    if (!libmsi_query_execute(query.get(), parameters.get(), slot.Take())) {
        error = "libmsi cannot run \"" + text + "\"" + Why(slot);
        return nullptr;
    }
    // The query goes back executed but with no row fetched: Run closes it at once, Select reads
    // its rows first.
    return query;
}

}  // namespace

std::unique_ptr<PackageEditor> PackageEditor::Open(const std::string& path,
                                                   const std::string& outputPath,
                                                   std::string& error) {
    standin::QuietLibmsiOnce();
    // Tested first so that a missing file is reported as such; libmsi's own failure below would
    // call it "not an installer package".
    if (!package::IsRegularFile(path)) {
        error = "no such file";
        return nullptr;
    }
    ErrorSlot slot;
    // The output path is given at opening: libmsi keeps it and writes there on commit, which is
    // why Commit takes no path.
    LibmsiDatabase* database = libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_TRANSACT,
                                                   outputPath.c_str(), slot.Take());
    if (!database) {
        error = "not an installer package" + Why(slot);
        return nullptr;
    }
    return std::unique_ptr<PackageEditor>(new PackageEditor(new Database{database}));
}

PackageEditor::PackageEditor(Database* database) : database_(database) {}

// This body runs before the members are destroyed, so database_ is still valid here; its
// unique_ptr then frees the struct. The class cannot be copied, so the reference is dropped once.
PackageEditor::~PackageEditor() {
    g_object_unref(database_->libmsi);
}

// Prepares a SELECT on the table without executing it, so no row is read and an empty table still
// counts as present. Any reason libmsi has for refusing the statement gives false, and its message
// is dropped.
bool PackageEditor::HasTable(const std::wstring& table) {
    ErrorSlot slot;
    const standin::QueryOwner query(libmsi_query_new(
        database_->libmsi, ToUtf8(L"SELECT * FROM `" + table + L"`").c_str(), slot.Take()));
    return query != nullptr;
}

std::wstring PackageEditor::Template() {
    return package::SummaryTemplate(database_->libmsi);
}

bool PackageEditor::ReadBinary(const std::wstring& name, std::string& bytes) {
    return package::ReadBinary(database_->libmsi, name, bytes);
}

bool PackageEditor::Run(const std::wstring& sql, const std::vector<SqlValue>& values,
                        std::string& error) {
    const standin::QueryOwner query = Execute(database_->libmsi, sql, values, error);
    if (!query)
        return false;
    libmsi_query_close(query.get(), nullptr);
    return true;
}

// Rows are added behind whatever `rows` already holds, so a caller that wants only this result
// passes an empty vector. After a failed fetch the rows read before it remain there.
bool PackageEditor::Select(const std::wstring& sql, const std::vector<SqlValue>& values,
                           std::vector<std::vector<std::wstring>>& rows, std::string& error) {
    const standin::QueryOwner query = Execute(database_->libmsi, sql, values, error);
    if (!query)
        return false;
    ErrorSlot slot;
    for (;;) {
        // A null record means either the end of the rows or a failure; the loop stops on both, and
        // the slot tells them apart after it.
        const standin::RecordOwner record(libmsi_query_fetch(query.get(), slot.Take()));
        if (!record)
            break;
        std::vector<std::wstring> row;
        const guint count = libmsi_record_get_field_count(record.get());
        for (guint field = 1; field <= count; ++field) {
            // libmsi_record_get_string hands over a copy that the caller must free. A null field
            // skips that call, and g_free accepts the null pointer, so both cases share the lines
            // below.
            gchar* value = libmsi_record_is_null(record.get(), field)
                               ? nullptr
                               : libmsi_record_get_string(record.get(), field);
            row.push_back(value ? FromUtf8(value) : std::wstring());
            g_free(value);
        }
        rows.push_back(std::move(row));
    }
    libmsi_query_close(query.get(), nullptr);
    if (slot.Get()) {
        error = "libmsi cannot read the rows of \"" + ToUtf8(sql) + "\"" + Why(slot);
        return false;
    }
    return true;
}

bool PackageEditor::Commit(std::string& error) {
    ErrorSlot slot;
    if (!libmsi_database_commit(database_->libmsi, slot.Take())) {
        error = "libmsi cannot write the package" + Why(slot);
        return false;
    }
    return true;
}

}  // namespace tessaline
