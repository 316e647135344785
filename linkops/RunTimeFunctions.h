// The kernel32 functions that systems before Windows 6.0 lack, found at run
// time so that the library loads without them (and ScanTable can say that
// links are not supported there): CreateSymbolicLinkW, and the handle calls
// that delete and rename an entry through the handle that opened it.
//
// Each address is looked up in kernel32.dll on first use and kept for the
// life of the process; while it cannot be found every use looks again,
// nothing is done, the answer is false and the thread's last error is the
// one the lookup left.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace linkops {

// Makes a symbolic link at `linkPath` to `targetPath` with `flags`
// (SYMBOLIC_LINK_FLAG_DIRECTORY for a directory link, else 0).
[[nodiscard]] bool CallCreateSymbolicLink(const std::wstring& linkPath,
                                          const std::wstring& targetPath, DWORD flags);

// GetFileInformationByHandleEx and SetFileInformationByHandle.
[[nodiscard]] bool CallGetFileInformationByHandleEx(HANDLE file,
                                                    FILE_INFO_BY_HANDLE_CLASS informationClass,
                                                    void* information, DWORD size);
[[nodiscard]] bool CallSetFileInformationByHandle(HANDLE file,
                                                  FILE_INFO_BY_HANDLE_CLASS informationClass,
                                                  void* information, DWORD size);

}  // namespace linkops
