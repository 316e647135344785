// Which text libmsi can store in a package. A new package takes libmsi's
// default code page, Windows-1252, and libmsi converts every string of the
// pool to it when the package is committed. A character that code page lacks,
// or bytes that are not UTF-8, make that conversion fail: a string alone is
// then stored empty, and one among others sends the commit through a null
// pointer.
#pragma once

#include <string>

namespace standin {

// Empty when libmsi can store `utf8`; otherwise why not, naming the byte.
std::string UnstorableText(const std::string& utf8);

}  // namespace standin
