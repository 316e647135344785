// tessaline.exe's package access: the package file, its Binary streams and
// its summary information through msi.dll, as the installer itself reads
// them. The Linux build reads the same through libmsi (PackageOpen.cpp,
// PackageStreams.cpp, PackageSummary.cpp).
#include <windows.h>

#include <msidefs.h>

#include "ChildProcess.h"
#include "LocalFile.h"
#include "PackageOpen.h"
#include "PackageStreams.h"
#include "PackageSummary.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "sources/stdInstallLib/ReadMsiString.h"

namespace package {

MSIHANDLE OpenPackage(const std::string& path, std::string& why) {
    if (!IsRegularFile(path)) {
        why = "no such file";
        return 0;
    }
    why.clear();
    MSIHANDLE database = 0;
    const UINT status = MsiOpenDatabaseW(LocalPath(path).wstring().c_str(),
                                         reinterpret_cast<LPCWSTR>(MSIDBOPEN_READONLY), &database);
    if (status != ERROR_SUCCESS) {
        why = "msi.dll answers " + std::to_string(status);
        return 0;
    }
    return database;
}

// msi.dll reads a package in this process; there is no child to try it in
// first (ChildProcessWindows.cpp).
MSIHANDLE OpenReadPackage(const std::string& path, const std::function<void(MSIHANDLE)>&,
                          std::string& why) {
    return OpenPackage(path, why);
}

bool ReadBinary(MSIHANDLE database, const std::wstring& name, std::string& bytes) {
    MSIHANDLE viewHandle = 0;
    if (MsiDatabaseOpenViewW(database, L"SELECT `Data` FROM `Binary` WHERE `Name` = ?",
                             &viewHandle) != ERROR_SUCCESS)
        return false;
    const msistd::CMSIHANDLE view(viewHandle, true);
    const msistd::CMSIHANDLE parameters(MsiCreateRecord(1), true);
    if (parameters.MsiHandle() == 0 ||
        MsiRecordSetStringW(parameters.MsiHandle(), 1, name.c_str()) != ERROR_SUCCESS ||
        MsiViewExecute(view.MsiHandle(), parameters.MsiHandle()) != ERROR_SUCCESS)
        return false;
    MSIHANDLE rowHandle = 0;
    if (MsiViewFetch(view.MsiHandle(), &rowHandle) != ERROR_SUCCESS)
        return false;
    const msistd::CMSIHANDLE row(rowHandle, true);
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        DWORD count = sizeof(buffer);
        if (MsiRecordReadStream(row.MsiHandle(), 1, buffer, &count) != ERROR_SUCCESS)
            return false;
        if (count == 0)
            return true;
        bytes.append(buffer, count);
    }
}

std::wstring SummaryTemplate(MSIHANDLE database) {
    MSIHANDLE summaryHandle = 0;
    if (MsiGetSummaryInformationW(database, nullptr, 0, &summaryHandle) != ERROR_SUCCESS)
        return std::wstring();
    const msistd::CMSIHANDLE summary(summaryHandle, true);
    UINT type = VT_EMPTY;
    DWORD length = 0;
    wchar_t none[1] = {0};
    // A first call learns the type: a Template that holds no string is none.
    const UINT first = MsiSummaryInfoGetPropertyW(summary.MsiHandle(), PID_TEMPLATE, &type, nullptr,
                                                  nullptr, none, &length);
    if ((first != ERROR_SUCCESS && first != ERROR_MORE_DATA) || type != VT_LPSTR)
        return std::wstring();
    return msistd::ReadMsiString([&](wchar_t* buffer, DWORD* count) {
        return MsiSummaryInfoGetPropertyW(summary.MsiHandle(), PID_TEMPLATE, &type, nullptr,
                                          nullptr, buffer, count);
    });
}

}  // namespace package
