/*
 * Splits a command-line property into a wide name and value.
 */
#include "PropertyArgument.h"

#include "platform/posix/WideText.h"

namespace package {

bool ParseProperty(const std::string& text, std::pair<std::wstring, std::wstring>& property,
                   std::string& error) {
    // "A=B=C" gives the name A and the value "B=C"; on failure `property` keeps its old content.
    const std::string::size_type equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "bad property '" + text + "': expected NAME=VALUE";
        return false;
    }
    property.first = standin::FromUtf8(text.substr(0, equals));
    property.second = standin::FromUtf8(text.substr(equals + 1));
    return true;
}

}  // namespace package
