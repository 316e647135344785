// The kernel32 calls the library makes, as the Linux stand-in offers them.
// Every call that can fail honours the fault injection of FaultInjection.h.
#pragma once

#include <cstdarg>

#include "WinTypes.h"

extern "C" {

DWORD WINAPI GetFileAttributesW(LPCWSTR path);
BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
BOOL WINAPI RemoveDirectoryW(LPCWSTR path);
BOOL WINAPI DeleteFileW(LPCWSTR path);
BOOL WINAPI MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags);
// Looked up by the library through GetProcAddress, never called by name.
BOOLEAN WINAPI CreateSymbolicLinkW(LPCWSTR linkPath, LPCWSTR targetPath, DWORD flags);

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);

// The full form of a path, as the system reads it before it opens anything
// (FullPathName.h).
DWORD WINAPI GetFullPathNameW(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR* filePart);

// Opens an existing entry itself (FILE_FLAG_OPEN_REPARSE_POINT: a link is
// not followed) to read its owner, its attributes and reparse tag, and to
// delete or rename it through the handle; see FileSystemHandles.cpp.
HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                          DWORD flagsAndAttributes, HANDLE templateFile);
// FileAttributeTagInfo only: the attributes and reparse tag of what the
// handle opened.
BOOL WINAPI GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS informationClass,
                                         LPVOID information, DWORD size);
// FileDispositionInfo and FileRenameInfo only: deletes or renames what the
// handle opened, wherever its directory has gone since.
BOOL WINAPI SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS informationClass,
                                       LPVOID information, DWORD size);
// A data file (FileSystemStandIn.h): read, written at its end, flushed.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
                     LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten,
                      LPOVERLAPPED overlapped);
BOOL WINAPI FlushFileBuffers(HANDLE file);
// Offers FSCTL_GET_REPARSE_POINT on a handle CreateFileW opened.
BOOL WINAPI DeviceIoControl(HANDLE device, DWORD controlCode, LPVOID inBuffer, DWORD inBufferSize,
                            LPVOID outBuffer, DWORD outBufferSize, DWORD* bytesReturned,
                            LPOVERLAPPED overlapped);
// Closes a file or access-token handle.
BOOL WINAPI CloseHandle(HANDLE object);

// Pseudo-handles of the calling process and thread; never closed.
HANDLE WINAPI GetCurrentProcess(void);
HANDLE WINAPI GetCurrentThread(void);

HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL WINAPI FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL WINAPI FindClose(HANDLE find);

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);

// The Windows folder of the system (FileSystemStandIn.h).
UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size);

DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);

DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                            LPWSTR buffer, DWORD size, va_list* arguments);
HLOCAL WINAPI LocalFree(HLOCAL memory);

void WINAPI OutputDebugStringW(LPCWSTR text);

ULONGLONG WINAPI VerSetConditionMask(ULONGLONG mask, DWORD typeBit, BYTE condition);
BOOL WINAPI VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD typeMask, ULONGLONG conditionMask);

}  // extern "C"
