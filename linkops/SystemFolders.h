// The standard folders of the system, which the removal of a link never
// takes away even when they are left empty.
#pragma once

#include <string>

namespace linkops {

// Whether `path` (a full path, PathHelpers.h) is a standard folder: the Windows folder, Program
// Files (both), ProgramData, the Users folder, Public, or a profile folder, as the environment
// names them (SystemRoot, ProgramFiles, ProgramFiles(x86), ProgramW6432, ProgramData,
// ALLUSERSPROFILE, PUBLIC, USERPROFILE, APPDATA, LOCALAPPDATA; the Users folder is the one that
// holds PUBLIC), each made full as the system reads it. Compared as Windows compares paths
// (SamePath). Read from the environment at every call.
bool IsSystemFolder(const std::wstring& path);

}  // namespace linkops
