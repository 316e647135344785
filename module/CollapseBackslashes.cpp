#include "module/CollapseBackslashes.h"

namespace actions {

std::wstring CollapseBackslashes(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    size_t i = 0;
    if (text.size() >= 2 && text[0] == L'\\' && text[1] == L'\\') {
        result.append(2, L'\\');
        while (i < text.size() && text[i] == L'\\')
            ++i;
    }
    for (; i < text.size(); ++i) {
        // Keep the first backslash of a run, drop the ones that follow it.
        if (text[i] == L'\\' && i > 0 && text[i - 1] == L'\\')
            continue;
        result.push_back(text[i]);
    }
    return result;
}

}  // namespace actions
