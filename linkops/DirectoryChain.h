// Making a directory together with its missing parents.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace linkops {

// Makes `path` and every missing level above it, the topmost first. True when
// the path exists at the end (a file at the path counts). A missing level
// without a backslash (an unknown drive, an empty path, the first name of a
// relative path) has nothing above it to climb to: the chain answers false
// there without trying to make it. Each level it made is added to `made`,
// when given, the topmost first. `beforeMaking`, when given, is told each
// level before it is made; when it answers false, that level is not made
// and the chain ends there (false). Logs nothing.
[[nodiscard]] bool CreateDirectoryChain(
    const std::wstring& path, std::vector<std::wstring>* made = nullptr,
    const std::function<bool(const std::wstring& level)>& beforeMaking = nullptr);

}  // namespace linkops
