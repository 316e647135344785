// What `check` reads of a package once, for all its checks.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/FormatPropertyMap.h"
#include "tools/package/PackageTables.h"

namespace tessaline {

struct PackageView {
    MSIHANDLE database = 0;
    std::map<std::wstring, package::CustomAction> customActions;
    bool hasSequence = false;
    std::vector<package::SequenceRow> sequence;  // positive numbers, in order
    std::set<std::wstring> binaries;             // keys of the Binary table
    standin::PropertyMap properties;             // the Property table

    // The sequence number of `action`; 0 when it is not sequenced.
    long SequenceOf(const std::wstring& action) const;
    const package::SequenceRow* SequenceRowOf(const std::wstring& action) const;
};

PackageView ReadPackageView(MSIHANDLE database);

// The action that plays ScanTable: the recipe's name, or else any immediate
// action calling the export (its name is free).
std::wstring ScanActionName(const PackageView& package);

}  // namespace tessaline
