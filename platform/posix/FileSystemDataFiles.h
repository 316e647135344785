// Data files through CreateFileW, ReadFile, WriteFile and FlushFileBuffers:
// what the library keeps between its actions (FileSystemStandIn.h).
#pragma once

#include "WinTypes.h"

namespace standin {

// Whether CreateFileW is asked for a data file: GENERIC_READ, GENERIC_WRITE
// or FILE_APPEND_DATA among the access rights.
bool IsDataFileAccess(DWORD desiredAccess);

// CreateFileW for a data file, its fault check done.
HANDLE OpenDataFile(LPCWSTR path, DWORD desiredAccess, DWORD creationDisposition,
                    DWORD flagsAndAttributes, HANDLE templateFile);

}  // namespace standin
