// Owners of entries: CreateFileW, which opens an entry itself, and
// GetSecurityInfo, which reads the owner of what a handle opened.
#include <unistd.h>

#include <cstring>

#include "Advapi32Api.h"
#include "FileSystemEntries.h"
#include "FileSystemPaths.h"
#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "FileSystemDataFiles.h"
#include "KernelObjects.h"
#include "LocalMemory.h"
#include "SecurityIdentifiers.h"

namespace standin {
namespace {

// A self-relative security descriptor holding an owner only: revision,
// padding, control, then the offsets of owner, group, SACL and DACL.
constexpr size_t kDescriptorHeaderBytes = 20;
constexpr WORD kSelfRelative = 0x8000;  // SE_SELF_RELATIVE

// The owner's SID text of the entry at `posixPath`, whose lstat is `status`.
std::string OwnerOf(const std::string& posixPath, const struct stat& status) {
    const std::string planted = PlantedOwner(posixPath);
    if (!planted.empty())
        return planted;
    if (status.st_uid == 0 || status.st_uid == geteuid())
        return kAdministratorsSid;
    return OrdinaryUserSid(status.st_uid);
}

HANDLE FailOpen(DWORD code) {
    SetThreadLastError(code);
    return INVALID_HANDLE_VALUE;
}

DWORD Fail(DWORD code) {
    SetThreadLastError(code);
    return code;
}

}  // namespace

bool SetOwner(const std::string& posixPath, const std::string& ownerSid) {
    SidBytes sid;
    if (!SidFromText(ownerSid, sid))
        return false;
    PlantOwner(posixPath, ownerSid);
    return true;
}

}  // namespace standin

// Offers what reading an owner or a reparse point needs: OPEN_EXISTING with
// FILE_FLAG_OPEN_REPARSE_POINT, so that a link is opened itself and never
// followed; and, asked for GENERIC_READ, GENERIC_WRITE or FILE_APPEND_DATA,
// a data file (FileSystemDataFiles.cpp). Any other use fails with
// ERROR_INVALID_PARAMETER. A directory opens only with
// FILE_FLAG_BACKUP_SEMANTICS, as on Windows. Sharing is not modelled.
extern "C" HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD /*shareMode*/,
                                     LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                                     DWORD flagsAndAttributes, HANDLE templateFile) {
    using namespace standin;
    if (FailsByInjection("CreateFileW", ERROR_ACCESS_DENIED))
        return INVALID_HANDLE_VALUE;
    if (IsDataFileAccess(desiredAccess))
        return OpenDataFile(path, desiredAccess, creationDisposition, flagsAndAttributes,
                            templateFile);
    if (creationDisposition != OPEN_EXISTING || templateFile ||
        (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) == 0)
        return FailOpen(ERROR_INVALID_PARAMETER);
    ResolvedPath resolved;
    if (!ResolveForCall(path, resolved))
        return INVALID_HANDLE_VALUE;
    const Entry entry =
        resolved.driveRoot ? InspectDriveRoot(resolved.posix) : InspectEntry(resolved.posix);
    if (entry.kind == EntryKind::Missing)
        return FailOpen(PathError(entry.error, resolved));
    if (resolved.trailingSeparator && !IsDirectoryKind(entry.kind))
        return FailOpen(kErrorInvalidName);
    if (IsDirectoryKind(entry.kind) && (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0)
        return FailOpen(ERROR_ACCESS_DENIED);
    KernelObject object;
    object.kind = KernelObject::Kind::File;
    SidFromText(OwnerOf(resolved.posix, entry.status), object.sid);
    object.posixPath = resolved.posix;
    HANDLE handle = OpenKernelObject(object);
    if (!handle)
        return FailOpen(ERROR_NOT_ENOUGH_MEMORY);
    SetThreadLastError(ERROR_SUCCESS);
    return handle;
}

// The owner of the entry a CreateFileW handle opened, as it was when it was
// opened. Answers the error code; the last error is set to it too.
extern "C" DWORD WINAPI GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE objectType,
                                        SECURITY_INFORMATION securityInfo, PSID* owner, PSID* group,
                                        PACL* dacl, PACL* sacl,
                                        PSECURITY_DESCRIPTOR* securityDescriptor) {
    using namespace standin;
    for (PSID* each : {owner, group})
        if (each)
            *each = nullptr;
    for (PACL* each : {dacl, sacl})
        if (each)
            *each = nullptr;
    if (securityDescriptor)
        *securityDescriptor = nullptr;
    if (FailsByInjection("GetSecurityInfo", ERROR_ACCESS_DENIED))
        return ThreadLastError();
    if (objectType != SE_FILE_OBJECT || securityInfo != OWNER_SECURITY_INFORMATION ||
        !securityDescriptor)
        return Fail(ERROR_INVALID_PARAMETER);
    KernelObject object;
    if (!ReadKernelObject(handle, KernelObject::Kind::File, object))
        return Fail(ERROR_INVALID_HANDLE);
    const size_t bytes = kDescriptorHeaderBytes + object.sid.size();
    auto* block = static_cast<BYTE*>(AllocateLocalMemory(bytes));
    if (!block)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    block[0] = 1;  // SECURITY_DESCRIPTOR_REVISION
    const WORD control = kSelfRelative;
    const DWORD ownerOffset = kDescriptorHeaderBytes;
    std::memcpy(block + 2, &control, sizeof control);
    std::memcpy(block + 4, &ownerOffset, sizeof ownerOffset);
    std::memcpy(block + ownerOffset, object.sid.data(), object.sid.size());
    *securityDescriptor = block;
    if (owner)
        *owner = block + ownerOffset;
    return ERROR_SUCCESS;
}
