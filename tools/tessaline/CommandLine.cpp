/*
 * Turns the argument list into an Options value and supplies the help text. The first argument
 * selects the command, which then decides which options are accepted. The rest are read from left
 * to right, with options and the package in either order, and the checks for required arguments
 * come last, when everything has been seen. The small helpers hold the rules for options, and the
 * parser's final branches rely on them having filtered out everything else.
 */
#include "CommandLine.h"

#include "tools/package/PropertyArgument.h"

namespace tessaline {
namespace {

// Leaves command untouched when the word is unknown.
bool ReadCommand(const std::string& word, Command& command) {
    if (word == "add")
        command = Command::Add;
    else if (word == "check")
        command = Command::Check;
    else if (word == "list")
        command = Command::List;
    else
        return false;
    return true;
}

// Whether `option` belongs to `command`.
bool Accepts(Command command, const std::string& option) {
    if (option == "--help" || option == "-h")
        return true;
    // Keeps an option from being silently ignored: "check --dll x" fails here as an unknown option
    // for check.
    switch (command) {
    case Command::Add:
        return option == "--links" || option == "--dll" || option == "--output";
    case Command::Check:
        return option == "--json";
    case Command::List:
        return option == "--json" || option == "--property" || option == "--uninstall" ||
               option == "--repair" || option == "--windows";
    }
    return false;
}

// An option that takes a value must be listed here as well as in Accepts. Otherwise the parser
// treats it as a flag and its value as the package name.
bool TakesValue(const std::string& option) {
    return option == "--links" || option == "--dll" || option == "--output" ||
           option == "--property" || option == "--windows";
}

// An empty slot stands for "not given yet", which is why an empty value is refused: it would leave
// no trace, and a second use would go unnoticed. With "--links a.csv --links b.csv" the second
// call finds a.csv in the slot and fails.
bool SetOnce(std::string& slot, const std::string& option, const std::string& value,
             std::string& error) {
    if (!slot.empty()) {
        error = "option " + option + " given twice";
        return false;
    }
    if (value.empty()) {
        error = "option " + option + " needs a value";
        return false;
    }
    slot = value;
    return true;
}

}  // namespace

// On failure options may already be partly filled, so it is meant for use only after true. After
// true, help and version have to be looked at first, since both can be set with no package given.
bool ParseCommandLine(const std::vector<std::string>& arguments, Options& options,
                      std::string& error) {
    if (arguments.empty()) {
        error = "no command given: add, check or list";
        return false;
    }
    const std::string& first = arguments[0];
    // Returns at once, so later arguments are not read. The bare word help counts only in this
    // first place; after a command it would be taken as a package name.
    if (first == "--help" || first == "-h" || first == "help") {
        options.help = true;
        return true;
    }
    if (first == "--version") {
        options.version = true;
        return true;
    }
    if (!ReadCommand(first, options.command)) {
        error = "unknown command '" + first + "': add, check or list";
        return false;
    }
    bool modeGiven = false;
    bool packageGiven = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is one character long and so is read as a package name, not as an option.
        if (argument.size() > 1 && argument[0] == '-') {
            if (!Accepts(options.command, argument)) {
                error = "unknown option '" + argument + "' for " + first;
                return false;
            }
            // Parsing goes on after help, so a wrong option later in the line is still an error.
            if (argument == "--help" || argument == "-h") {
                options.help = true;
                continue;
            }
            if (TakesValue(argument)) {
                // Tested before the index moves on, so the read below stays within the list.
                if (i + 1 == arguments.size()) {
                    error = "option " + argument + " needs a value";
                    return false;
                }
                // Moving the index consumes the value, which is taken as it stands even if it
                // begins with a dash: "--links --dll" sets links to "--dll".
                const std::string& value = arguments[++i];
                // Properties may be repeated and keep their order. Once --property and --windows
                // are dealt with, only --links, --dll and --output remain, and the last of these
                // is the fallback; a new option with a value needs a branch of its own or it would
                // land in output.
                if (argument == "--property") {
                    std::pair<std::wstring, std::wstring> property;
                    if (!package::ParseProperty(value, property, error))
                        return false;
                    options.properties.push_back(property);
                } else if (argument == "--windows") {
                    if (!package::ParseWindowsVersion(value, options.windows, error))
                        return false;
                } else if (!SetOnce(argument == "--links" ? options.links
                                    : argument == "--dll" ? options.dll
                                                          : options.output,
                                    argument, value, error)) {
                    return false;
                }
                continue;
            }
            if (argument == "--json") {
                options.json = true;
            } else {
                // Only --uninstall and --repair can get here, because Accepts and TakesValue have
                // sorted out the others. A second mode is refused even if it repeats the first.
                if (modeGiven) {
                    error = "--uninstall and --repair exclude each other";
                    return false;
                }
                modeGiven = true;
                options.mode =
                    argument == "--uninstall" ? package::Mode::Uninstall : package::Mode::Repair;
            }
            continue;
        }
        if (packageGiven) {
            error = "more than one package given ('" + options.package + "', '" + argument + "')";
            return false;
        }
        packageGiven = true;
        options.package = argument;
    }
    // Comes before the checks for required arguments, so "add --help" succeeds without a package
    // or links.
    if (options.help)
        return true;
    if (!packageGiven) {
        error = "no package given";
        return false;
    }
    if (options.command == Command::Add && options.links.empty()) {
        error = "add needs --links LINKS.csv";
        return false;
    }
    return true;
}

// The options shown for each command mirror those in Accepts, but nothing ties the two together,
// so a change to one has to be made in the other by hand. The same holds for the defaults and exit
// statuses described here.
std::string UsageText() {
    return "Usage: tessaline add PACKAGE.msi --links LINKS.csv [--dll FILE] [--output OUT.msi]\n"
           "       tessaline check PACKAGE.msi [--json]\n"
           "       tessaline list PACKAGE.msi [--property NAME=VALUE]... [--uninstall | --repair]\n"
           "                      [--windows NAME] [--json]\n"
           "       tessaline --version\n"
           "\n"
           "add    Adds Tessaline to a package that any tool built: the DLL as the Binary\n"
           "       row TessalineDll, the eight custom actions, the Tessaline table with its\n"
           "       _Validation rows, and the actions' rows in InstallExecuteSequence, next\n"
           "       to the package's CostFinalize, RemoveFiles and InstallFiles. Running it\n"
           "       again replaces these pieces (a Tessaline DLL the package carries stays\n"
           "       unless the one found here is newer); a custom action or Binary row of\n"
           "       the package's own under one of these names is refused. A signed package\n"
           "       must be signed again. LINKS.csv is CSV (RFC 4180) with the header\n"
           "         Id,Symlink,Target,Condition,ReTarget,Exclude\n"
           "       and one link a record; empty cells for what is not set.\n"
           "         --dll FILE      the DLL to add (default: the one for the package's\n"
           "                         platform, from its summary's Template: x86 for Intel,\n"
           "                         x64 for x64 and AMD64, found in ../x86 and ../x64\n"
           "                         beside this command, then in the build tree)\n"
           "         --output OUT    write OUT and leave PACKAGE as it is (default: PACKAGE\n"
           "                         is replaced, through a temporary file and a rename)\n"
           "       Exit status: 0 written; 1 refused (LINKS.csv, the DLL or the\n"
           "       package's sequence cannot be used), the package left untouched; 2 bad\n"
           "       usage or a package that cannot be read (no package, or damaged).\n"
           "\n"
           "check  Checks a package against the authors' guide: the eight actions, their\n"
           "       types, exports, placement and conditions, the table and its _Validation\n"
           "       rows, and every row (conditions, paths formatted with the package's\n"
           "       directories and default properties, duplicates, ReTarget_, Exclude_).\n"
           "       Prints each finding with its severity, code, table, row and a fix.\n"
           "       Exit status: 0 no error (warnings allowed); 1 errors; 2 bad usage or a\n"
           "       package that cannot be read.\n"
           "\n"
           "list   Shows what ScanTable would schedule, touching no file: each row's link\n"
           "       and target as formatted, its condition and the condition's outcome,\n"
           "       and why a row is left out. Properties as tessaline-sim sets them: the\n"
           "       Property table, the mode (--uninstall: Installed=1 REMOVE=ALL;\n"
           "       --repair: Installed=1 REINSTALL=ALL), --property, the installer's own\n"
           "       properties for the Windows --windows names (default 11, 64-bit:\n"
           "       VersionNT 603...; tessaline-sim --help lists the names), the standard\n"
           "       folders, the Directory table at CostFinalize and property-setting actions\n"
           "       (type 51) sequenced before ScanTable.\n"
           "       Exit status: 0 listed; 1 ScanTable cannot read the table (missing, or a\n"
           "       column missing); 2 bad usage or a package that cannot be read.\n"
           "\n"
           "--json prints one JSON document instead of a table.\n";
}

}  // namespace tessaline
