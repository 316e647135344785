#include "linkops/DirectoryChain.h"

#include <vector>

#include "linkops/PathHelpers.h"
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
    // Each level is read and made as the text names it (SystemPath): a
    // prefix of the system's form of the path, whose first `shift`
    // characters the path does not have.
    std::wstring buffer = SystemPath(path);
    const std::wstring::size_type shift = buffer.size() - path.size();
    // Most links go into a directory that is already there.
    if (GetFileAttributesW(buffer.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // Each level's parent ends at its last backslash. Climb to the first
    // level that exists, then make the missing ones from the topmost down.
    // Iterative, so that a path of many levels cannot exhaust the stack.
    const std::wstring::size_type root = RootLength(buffer);
    std::vector<std::wstring::size_type> missing;
    std::wstring::size_type length = buffer.size();
    for (;;) {
        const std::wstring::size_type separator = buffer.rfind(L'\\', length == 0 ? 0 : length - 1);
        if (length == 0 || separator == std::wstring::npos)
            return false;
        missing.push_back(length);
        length = separator;
        // A volume's root is read with its separator: without it a drive
        // names its current directory, a long path its volume's device.
        if (root != 0 && length <= root) {
            if (length < root || !Exists(buffer, root + 1))
                return false;
            break;
        }
        if (Exists(buffer, length))
            break;
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        const std::wstring madeLevel = path.substr(0, *level - shift);
        if (beforeMaking && !beforeMaking(madeLevel))
            return false;
        if (!MakeDirectory(buffer, *level))
            return false;
        if (made)
            made->push_back(madeLevel);
    }
    return true;
}

}  // namespace linkops
