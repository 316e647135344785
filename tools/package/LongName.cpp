/*
 * Cuts a name at its first bar: "PROGRA~1|Program Files" gives "Program Files".
 */
#include "LongName.h"

namespace package {

std::wstring LongName(const std::wstring& shortAndLong) {
    const std::wstring::size_type bar = shortAndLong.find(L'|');
    return bar == std::wstring::npos ? shortAndLong : shortAndLong.substr(bar + 1);
}

}  // namespace package
