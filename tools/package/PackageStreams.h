// The streams stored inside a package file (the _Streams table): an embedded
// cabinet, a Binary row's data.
#pragma once

#include <string>

#include "platform/Platform.h"

struct _LibmsiDatabase;

namespace package {

// The data of the Binary row `name` of the package open as `database`, into
// `bytes`. False when there is no such row or its stream cannot be read.
bool ReadBinary(MSIHANDLE database, const std::wstring& name, std::string& bytes);
bool ReadBinary(_LibmsiDatabase* database, const std::wstring& name, std::string& bytes);

// Copies the stream `name` of the package at `packagePath` into the file
// `toFile` (made or replaced). False with `error` (one line) when the package
// cannot be read, holds no such stream, or the file cannot be written.
bool SaveStream(const std::string& packagePath, const std::wstring& name, const std::string& toFile,
                std::string& error);

}  // namespace package
