// The Windows Installer calls the library makes, as the Linux stand-in offers
// them: the handle table, records, sessions, the database through libmsi,
// formatting and conditions. Every call honours FaultInjection.h.
#pragma once

#include "WinTypes.h"

typedef uint32_t MSIHANDLE;

enum MSICONDITION {
    MSICONDITION_FALSE = 0,
    MSICONDITION_TRUE = 1,
    MSICONDITION_NONE = 2,
    MSICONDITION_ERROR = 3,
};

enum INSTALLMESSAGE : int {
    INSTALLMESSAGE_INFO = 0x04000000,
};

// What MsiGetMode is asked about (the values msiquery.h gives them).
enum MSIRUNMODE {
    MSIRUNMODE_MAINTENANCE = 2,
    MSIRUNMODE_ROLLBACKENABLED = 3,
    MSIRUNMODE_SCHEDULED = 16,
    MSIRUNMODE_ROLLBACK = 17,
    MSIRUNMODE_COMMIT = 18,
};

extern "C" {

UINT WINAPI MsiCloseHandle(MSIHANDLE handle);
MSIHANDLE WINAPI MsiCreateRecord(UINT fieldCount);
UINT WINAPI MsiRecordSetStringW(MSIHANDLE record, UINT field, LPCWSTR value);
UINT WINAPI MsiRecordGetStringW(MSIHANDLE record, UINT field, LPWSTR buffer, DWORD* count);
UINT WINAPI MsiRecordGetFieldCount(MSIHANDLE record);
BOOL WINAPI MsiRecordIsNull(MSIHANDLE record, UINT field);
UINT WINAPI MsiFormatRecordW(MSIHANDLE install, MSIHANDLE record, LPWSTR buffer, DWORD* count);
UINT WINAPI MsiGetPropertyW(MSIHANDLE install, LPCWSTR name, LPWSTR buffer, DWORD* count);
UINT WINAPI MsiSetPropertyW(MSIHANDLE install, LPCWSTR name, LPCWSTR value);
int WINAPI MsiProcessMessage(MSIHANDLE install, INSTALLMESSAGE type, MSIHANDLE record);
MSIHANDLE WINAPI MsiGetActiveDatabase(MSIHANDLE install);
UINT WINAPI MsiDatabaseOpenViewW(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view);
UINT WINAPI MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters);
UINT WINAPI MsiViewFetch(MSIHANDLE view, MSIHANDLE* record);
MSICONDITION WINAPI MsiEvaluateConditionW(MSIHANDLE install, LPCWSTR condition);
BOOL WINAPI MsiGetMode(MSIHANDLE install, MSIRUNMODE mode);

}  // extern "C"
