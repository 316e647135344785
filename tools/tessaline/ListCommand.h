// tessaline list: what ScanTable would schedule, row by row.
#pragma once

#include <ostream>
#include <vector>

#include "CommandLine.h"
#include "LinkSchedule.h"
#include "LinkTable.h"
#include "platform/Platform.h"

namespace tessaline {

struct ListedLink {
    LinkTableRow row;
    ScheduledLink schedule;
};

// What ScanTable would do with each row of the package open as `database`,
// in the mode and with the properties of `options`; `notes` gets what the
// session could not do as the installer would. False and `problem` set when
// ScanTable cannot read the table.
bool ListLinks(MSIHANDLE database, const Options& options, std::vector<ListedLink>& links,
               std::vector<std::wstring>& notes, std::wstring& problem);

// Answers the exit status: 0 listed, 1 when ScanTable cannot read the table,
// 2 a package that cannot be read.
int RunList(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tessaline
