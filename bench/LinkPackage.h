// A package of N links made as a package author makes one: a product
// skeleton with the standard sequence, then `tessaline add` from a generated
// LINKS.csv. Links go in groups of 100 under INSTALLDIR
// ([INSTALLDIR]links\group G\link I), each a directory link to one of seven
// application directories ([INSTALLDIR]App K.0\bin); one row in three is
// re-targeted and one in five has an exclude filter.
#pragma once

#include <string>

namespace bench {

enum class LinkConditions {
    Mixed,  // none, true, false, a longer one, in turn: three rows in four are scheduled
    None,   // no condition: every row is scheduled
};

// Writes the package under $TMPDIR and answers its path; throws when it
// cannot be made. The caller removes it.
std::string MakeLinkPackage(size_t rows, LinkConditions conditions);

// The link of row `row` and its target below the installation directory
// (as "links\group 0\link 7" and "App 0.0\bin").
std::wstring PackageLinkPath(size_t row);
std::wstring PackageTargetPath(size_t row);
// How many application directories the targets name ("App 0.0" to "App 6.0").
constexpr size_t kPackageTargetDirectories = 7;

}  // namespace bench
