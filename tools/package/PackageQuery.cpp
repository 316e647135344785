/*
 * Runs a query through the view functions of the installer API and turns each record into a row of
 * strings.
 */
#include "PackageQuery.h"

#include "sources/stdInstallLib/MsiHandle.h"
#include "sources/stdInstallLib/ReadMsiString.h"

namespace package {

bool ReadRows(MSIHANDLE database, const std::wstring& query, std::vector<Row>& rows) {
    MSIHANDLE viewHandle = 0;
    if (MsiDatabaseOpenViewW(database, query.c_str(), &viewHandle) != ERROR_SUCCESS)
        return false;
    const msistd::CMSIHANDLE view(viewHandle, true);
    if (MsiViewExecute(view.MsiHandle(), 0) != ERROR_SUCCESS)
        return false;
    for (;;) {
        MSIHANDLE recordHandle = 0;
        // Whatever is not success ends the loop, the normal end of the rows included, and ReadRows
        // still returns true with the rows so far.
        if (MsiViewFetch(view.MsiHandle(), &recordHandle) != ERROR_SUCCESS)
            break;
        const msistd::CMSIHANDLE record(recordHandle, true);
        const UINT fields = MsiRecordGetFieldCount(record.MsiHandle());
        Row row;
        // Record fields count from 1 and vector elements from 0, so field 1 becomes row[0].
        for (UINT field = 1; field <= fields; ++field)
            row.push_back(msistd::ReadMsiString([&](wchar_t* buffer, DWORD* count) {
                return MsiRecordGetStringW(record.MsiHandle(), field, buffer, count);
            }));
        rows.push_back(row);
    }
    return true;
}

std::wstring Field(const Row& row, size_t index) {
    return index < row.size() ? row[index] : std::wstring();
}

}  // namespace package
