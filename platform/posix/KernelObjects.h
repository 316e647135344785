// The kernel objects the stand-ins open for the library: entries opened by
// CreateFileW (to read their owner or reparse point, or as data files) and
// access tokens. A handle is the address of its object in
// one table; CloseHandle releases it, and tests can ask how many are open
// (FileSystemStandIn.h).
#pragma once

#include <memory>
#include <string>

#include "SecurityIdentifiers.h"
#include "WinTypes.h"

namespace standin {

struct OpenedEntry;  // FileSystemHandles.h

struct KernelObject {
    enum class Kind { File, DataFile, Token } kind = Kind::File;
    SidBytes sid;           // File: its owner; Token: its user
    bool elevated = false;  // Token: what TokenElevation answers
    // File: the entry the handle is bound to, shared by the copies that
    // ReadKernelObject hands out, so that a rename through one is seen by
    // the next call; released when the handle closes.
    std::shared_ptr<OpenedEntry> entry;
    // DataFile: the open POSIX file, closed with the handle; -1 for a link
    // opened itself, which reads as empty and takes no writes.
    int descriptor = -1;
    bool writable = false;  // DataFile
};

// A new handle to a copy of `object`; null when memory runs out.
HANDLE OpenKernelObject(const KernelObject& object);

// A copy of the object behind `handle`; false when the handle is not open
// or names an object of another kind.
bool ReadKernelObject(HANDLE handle, KernelObject::Kind kind, KernelObject& object);

}  // namespace standin
