// The package editor over msi.dll (tessaline.exe): the installer's own
// database engine. The output starts as a copy of the package, opened for
// change in place; Commit writes it.
#include <windows.h>

#include "PackageEditor.h"
#include "platform/posix/LibmsiText.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "sources/stdInstallLib/ReadMsiString.h"
#include "tools/package/LocalFile.h"
#include "tools/package/PackageStreams.h"
#include "tools/package/PackageSummary.h"

namespace tessaline {

using standin::ToUtf8;

// Releasing the database is left to the handle class, so the editor's destructor has nothing to do
// by hand.
struct PackageEditor::Database {
    msistd::CMSIHANDLE handle;
};

namespace {

std::string Code(UINT status) {
    return " (msi.dll answers " + std::to_string(status) + ")";
}

// The record that fills a statement's markers; handle 0 and `error` set when a
// value cannot go into a package. The same text is refused as on Linux: a
// package of code page 1252 cannot hold it on either.
msistd::CMSIHANDLE MakeParameters(const std::vector<SqlValue>& values, std::string& error) {
    msistd::CMSIHANDLE record(MsiCreateRecord(static_cast<UINT>(values.size())), true);
    for (size_t i = 0; i < values.size(); ++i) {
        const SqlValue& value = values[i];
        const UINT field = static_cast<UINT>(i + 1);
        // Starts as success because the Null case makes no call: it then passes the check after
        // the switch, and its field stays as the new record has it.
        UINT status = ERROR_SUCCESS;
        switch (value.kind) {
        case SqlValue::Kind::Text: {
            // UTF-8 serves only the test and the message; the record gets the original UTF-16
            // text.
            const std::string why = standin::UnstorableText(ToUtf8(value.text));
            if (!why.empty()) {
                error = "cannot store '" + ToUtf8(value.text) + "': " + why;
                return msistd::CMSIHANDLE();
            }
            status = MsiRecordSetStringW(record.MsiHandle(), field, value.text.c_str());
            break;
        }
        case SqlValue::Kind::Integer:
            status = MsiRecordSetInteger(record.MsiHandle(), field, value.integer);
            break;
        case SqlValue::Kind::StreamFromFile:
            status = MsiRecordSetStreamW(record.MsiHandle(), field,
                                         package::LocalPath(value.file).wstring().c_str());
            // Tested here rather than after the switch so that the error names the file; the
            // shared check below could give only the status.
            if (status != ERROR_SUCCESS) {
                error = "cannot read '" + value.file + "'";
                return msistd::CMSIHANDLE();
            }
            break;
        case SqlValue::Kind::Null:
            break;  // a new record's fields are null
        }
        if (status != ERROR_SUCCESS) {
            error = "cannot fill a record" + Code(status);
            return msistd::CMSIHANDLE();
        }
    }
    return record;
}

// Prepares `sql` and runs it with its markers filled from `values`; handle 0 and
// `error` set when msi.dll refuses either.
msistd::CMSIHANDLE Execute(MSIHANDLE database, const std::wstring& sql,
                           const std::vector<SqlValue>& values, std::string& error) {
    msistd::CMSIHANDLE parameters;
    // MakeParameters reports failure as handle 0, which is also what `parameters` holds when there
    // are no markers. Testing inside this branch keeps the two apart.
    if (!values.empty()) {
        parameters = MakeParameters(values, error);
        if (parameters.MsiHandle() == 0)
            return msistd::CMSIHANDLE();
    }
    MSIHANDLE viewHandle = 0;
    // The raw handle is wrapped only after a successful open; from then on every return, failed or
    // not, leaves it to the wrapper.
    UINT status = MsiDatabaseOpenViewW(database, sql.c_str(), &viewHandle);
    if (status != ERROR_SUCCESS) {
        error = "msi.dll cannot prepare \"" + ToUtf8(sql) + "\"" + Code(status);
        return msistd::CMSIHANDLE();
    }
    msistd::CMSIHANDLE view(viewHandle, true);
    // With no values the second argument is handle 0, which MsiViewExecute takes as "no
    // parameters".
    status = MsiViewExecute(view.MsiHandle(), parameters.MsiHandle());
    if (status != ERROR_SUCCESS) {
        error = "msi.dll cannot run \"" + ToUtf8(sql) + "\"" + Code(status);
        return msistd::CMSIHANDLE();
    }
    return view;
}

}  // namespace

std::unique_ptr<PackageEditor> PackageEditor::Open(const std::string& path,
                                                   const std::string& outputPath,
                                                   std::string& error) {
    // Comes before the copy, so a wrong input path does not touch a file already at the output
    // path.
    if (!package::IsRegularFile(path)) {
        error = "no such file";
        return nullptr;
    }
    const std::wstring output = package::LocalPath(outputPath).wstring();
    // FALSE lets the copy replace an existing output file. From here on only the copy is opened,
    // so the input package is never changed; this relies on the two paths being different.
    if (!CopyFileW(package::LocalPath(path).wstring().c_str(), output.c_str(), FALSE)) {
        error =
            "cannot copy it to '" + outputPath + "' (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    MSIHANDLE database = 0;
    const UINT status =
        MsiOpenDatabaseW(output.c_str(), reinterpret_cast<LPCWSTR>(MSIDBOPEN_TRANSACT), &database);
    if (status != ERROR_SUCCESS) {
        error = "not an installer package" + Code(status);
        return nullptr;
    }
    return std::unique_ptr<PackageEditor>(
        new PackageEditor(new Database{msistd::CMSIHANDLE(database, true)}));
}

PackageEditor::PackageEditor(Database* database) : database_(database) {}

// Defaulted here and not in the header, because unique_ptr can delete a Database only where the
// struct is complete.
PackageEditor::~PackageEditor() = default;

// Opening the view already makes msi.dll look the table up, so it is not executed. Any failure to
// open it answers false, whatever the status.
bool PackageEditor::HasTable(const std::wstring& table) {
    MSIHANDLE view = 0;
    const bool opened =
        MsiDatabaseOpenViewW(database_->handle.MsiHandle(),
                             (L"SELECT * FROM `" + table + L"`").c_str(), &view) == ERROR_SUCCESS;
    MsiCloseHandle(view);
    return opened;
}

std::wstring PackageEditor::Template() {
    return package::SummaryTemplate(database_->handle.MsiHandle());
}

bool PackageEditor::ReadBinary(const std::wstring& name, std::string& bytes) {
    return package::ReadBinary(database_->handle.MsiHandle(), name, bytes);
}

bool PackageEditor::Run(const std::wstring& sql, const std::vector<SqlValue>& values,
                        std::string& error) {
    const msistd::CMSIHANDLE view = Execute(database_->handle.MsiHandle(), sql, values, error);
    if (view.MsiHandle() == 0)
        return false;
    MsiViewClose(view.MsiHandle());
    return true;
}

// Appends to `rows` without clearing it. When a fetch fails, the rows read so far stay in it
// although the answer is false.
bool PackageEditor::Select(const std::wstring& sql, const std::vector<SqlValue>& values,
                           std::vector<std::vector<std::wstring>>& rows, std::string& error) {
    const msistd::CMSIHANDLE view = Execute(database_->handle.MsiHandle(), sql, values, error);
    if (view.MsiHandle() == 0)
        return false;
    for (;;) {
        MSIHANDLE recordHandle = 0;
        const UINT status = MsiViewFetch(view.MsiHandle(), &recordHandle);
        // The end of the rows has a status of its own, so any other status but success is a real
        // failure and is reported at once.
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS) {
            error = "msi.dll cannot read the rows of \"" + ToUtf8(sql) + "\"" + Code(status);
            return false;
        }
        const msistd::CMSIHANDLE record(recordHandle, true);
        std::vector<std::wstring> row;
        const UINT count = MsiRecordGetFieldCount(record.MsiHandle());
        // Fields run from 1 to `count` inclusive. Null is tested first and becomes an empty
        // string, so in the result it looks the same as empty text.
        for (UINT field = 1; field <= count; ++field)
            row.push_back(MsiRecordIsNull(record.MsiHandle(), field)
                              ? std::wstring()
                              : msistd::ReadMsiString([&](wchar_t* buffer, DWORD* size) {
                                    // The lambda holds `record` and `field` by reference, so it
                                    // may be used only within this loop step; `size` carries the
                                    // buffer's length in and the text's length out, in characters.
                                    return MsiRecordGetStringW(record.MsiHandle(), field, buffer,
                                                               size);
                                }));
        rows.push_back(std::move(row));
    }
    MsiViewClose(view.MsiHandle());
    return true;
}

// Writes the changes into the copy that Open made. Without a successful call the output file stays
// an unedited copy of the input.
bool PackageEditor::Commit(std::string& error) {
    const UINT status = MsiDatabaseCommit(database_->handle.MsiHandle());
    if (status != ERROR_SUCCESS) {
        error = "msi.dll cannot write the package" + Code(status);
        return false;
    }
    return true;
}

}  // namespace tessaline
