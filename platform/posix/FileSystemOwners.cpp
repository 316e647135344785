// Owners of entries: what the stand-in answers for an entry's owner, and
// GetSecurityInfo, which reads the owner of what a handle opened.
#include <unistd.h>

#include <cstring>

#include "Advapi32Api.h"
#include "FileSystemEntries.h"
#include "FileSystemHandles.h"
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

DWORD Fail(DWORD code) {
    SetThreadLastError(code);
    return code;
}

}  // namespace

std::string OwnerOf(const std::string& posixPath, const struct stat& status) {
    const std::string planted = PlantedOwner(posixPath, status);
    if (!planted.empty())
        return planted;
    if (status.st_uid == 0 || status.st_uid == geteuid())
        return kAdministratorsSid;
    return OrdinaryUserSid(status.st_uid);
}

bool SetOwner(const std::string& posixPath, const std::string& ownerSid) {
    SidBytes sid;
    if (!SidFromText(ownerSid, sid))
        return false;
    PlantOwner(posixPath, ownerSid);
    return true;
}

}  // namespace standin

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
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return ThreadLastError();
    if (objectType != SE_FILE_OBJECT || securityInfo != OWNER_SECURITY_INFORMATION ||
        !securityDescriptor)
        return Fail(ERROR_INVALID_PARAMETER);
    KernelObject object;
    if (!ReadKernelObject(handle, KernelObject::Kind::File, object))
        return Fail(ERROR_INVALID_HANDLE);
    if (!object.entry || (object.entry->access & READ_CONTROL) == 0)
        return Fail(ERROR_ACCESS_DENIED);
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
