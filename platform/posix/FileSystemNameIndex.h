// Finding a name in a directory of the POSIX tree as Windows finds it, case
// ignored (FileNameCase.h). A name written as the tree spells it is found by
// the system itself; one written in another case needs the directory's
// names. So that making many new names in one directory does not read the
// whole directory each time, the names of recently searched directories are
// kept, and kept true by the kernel's notice of every change to them
// (inotify), whoever makes it.
#pragma once

#include <string>

namespace standin {

// The name of the entry in the directory open as `directory` (a descriptor;
// O_PATH will do) that is `name` with its case ignored; false when there is
// none. A name that exists as written is itself.
bool FindNameIgnoringCase(int directory, const std::string& name, std::string& found);

// Forgets every kept directory.
void ForgetNameIndexes();

}  // namespace standin
