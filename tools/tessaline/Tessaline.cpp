/*
 * Turns the parsed command line into one action and its exit status. Parse errors go to the error
 * stream, while help and version text go to the normal output.
 */
#include "Tessaline.h"

#include "TessalineVersion.h"

#include "AddCommand.h"
#include "CheckCommand.h"
#include "CommandLine.h"
#include "ListCommand.h"

namespace tessaline {

int RunTessaline(const std::vector<std::string>& arguments, const std::string& commandDirectory,
                 std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!ParseCommandLine(arguments, options, error)) {
        err << "tessaline: " << error << " (see --help)\n";
        return kExitBadUsage;
    }
    // Help wins over version, and either one returns before a command is run.
    if (options.help) {
        out << UsageText();
        return 0;
    }
    if (options.version) {
        out << "tessaline " TESSALINE_VERSION "\n";
        return 0;
    }
    switch (options.command) {
    case Command::Add:
        return RunAdd(options, commandDirectory, out, err);
    case Command::Check:
        return RunCheck(options, out, err);
    case Command::List:
        return RunList(options, out, err);
    }
    // Reached only if the command holds none of the three values above.
    return kExitBadUsage;
}

}  // namespace tessaline
