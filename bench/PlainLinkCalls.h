// The plain loops the link actions are measured against: the same system
// calls the library makes for one entry, in the same order, with no log, no
// link list and no session. The actions run elevated, so the loops read the
// token and the levels of each link path as the library does before it
// follows them.
#pragma once

#include "bench/LinkWorkload.h"

namespace bench {

// Makes the link of `pair` as CreateLink does when the link path is free:
// reads the target's and the link's attributes, the token and each existing
// level of the link path, makes the missing parent directories from the
// topmost down, reads the levels made, and calls CreateSymbolicLinkW (found
// through GetProcAddress once). True when made.
bool PlainCreateLink(const LinkPair& pair);

// Removes the link of `pair` as RemoveLinks does when its target directory is
// gone: reads the target's attributes, the link's, the token and each level
// of the link path (the link's owner too), the link's attributes again,
// removes it with RemoveDirectoryW
// or DeleteFileW, and removes the directories that are left empty, climbing
// up. True when the link went.
bool PlainRemoveLink(const LinkPair& pair);

}  // namespace bench
