// tessaline list: what ScanTable would schedule, row by row.
#pragma once

#include <ostream>
#include <vector>

#include "CommandLine.h"
#include "LinkSchedule.h"
#include "LinkTable.h"

namespace tessaline {

struct ListedLink {
    LinkTableRow row;
    ScheduledLink schedule;
};

// Answers the exit status: 0 listed, 1 when ScanTable cannot read the table,
// 2 a package that cannot be read.
int RunList(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tessaline
