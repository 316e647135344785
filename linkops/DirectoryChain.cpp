#include "linkops/DirectoryChain.h"

#include <vector>

#include "linkops/PathPrefix.h"
#include "platform/Platform.h"

namespace linkops {

namespace {

bool Exists(std::wstring& buffer, std::wstring::size_type length) {
    PrefixView level(buffer, length);
    return GetFileAttributesW(level.Path()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeDirectory(std::wstring& buffer, std::wstring::size_type length) {
    PrefixView level(buffer, length);
    return CreateDirectoryW(level.Path(), nullptr) != 0;
}

}  // namespace

bool CreateDirectoryChain(const std::wstring& path, std::vector<std::wstring>* made,
                          const std::function<bool(const std::wstring& level)>& beforeMaking) {
    // Most links go into a directory that is already there: no copy then.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // Each level is a prefix of the path: its parent ends at its last
    // backslash. Climb to the first level that exists, then make the missing
    // ones from the topmost down. Iterative, so that a path of many levels
    // cannot exhaust the stack.
    std::wstring buffer(path);
    std::vector<std::wstring::size_type> missing;
    std::wstring::size_type length = buffer.size();
    do {
        const std::wstring::size_type separator = buffer.rfind(L'\\', length == 0 ? 0 : length - 1);
        if (length == 0 || separator == std::wstring::npos)
            return false;
        missing.push_back(length);
        length = separator;
    } while (!Exists(buffer, length));
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (beforeMaking && !beforeMaking(buffer.substr(0, *level)))
            return false;
        if (!MakeDirectory(buffer, *level))
            return false;
        if (made)
            made->push_back(buffer.substr(0, *level));
    }
    return true;
}

}  // namespace linkops
