// `check` on the custom actions of the recipe and their sequence rows.
#pragma once

#include "Finding.h"
#include "PackageView.h"

namespace tessaline {

// The eight actions: present, calling the right export from a Binary row with
// the right type bits; deferred actions of other names that would get no
// data.
void CheckCustomActions(const PackageView& package, Findings& findings);

// Their rows in InstallExecuteSequence: present, placed as the recipe places
// them, with conditions that parse and hold where they must.
void CheckSequence(const PackageView& package, Findings& findings);

}  // namespace tessaline
