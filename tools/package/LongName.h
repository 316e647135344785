// The long form of a name that the package's tables write as "short|long"
// (Directory.DefaultDir, File.FileName, RemoveFile.FileName).
#pragma once

#include <string>

namespace package {

// The part after "|", or the whole text when it holds none.
std::wstring LongName(const std::wstring& shortAndLong);

}  // namespace package
