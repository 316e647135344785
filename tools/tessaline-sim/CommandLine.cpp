/*
 * Turns the argument list into Options and builds the help text. ParseCommandLine goes through the
 * arguments once, hands the values of --drive, --windows and --property to their own parsers, and
 * checks the rules that join several options after the loop. The first problem ends the parse with
 * false; printing the message is left to the caller. UsageText fills its lists of Windows names,
 * folders and variables from the tables of the package code, so the help follows them.
 */
#include "CommandLine.h"

#include <sstream>

#include "platform/posix/WideText.h"
#include "tools/package/PropertyArgument.h"
#include "tools/package/StandardFolders.h"

namespace tessalinesim {

using package::ParseProperty;

namespace {

// Compares with the ASCII ranges, so the answer does not depend on the locale and a byte of a
// multi-byte character is no letter.
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Both slashes count, so //server/share is a share name too.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// "\\\\server\\share": a server name and a share name, nothing more.
bool IsShareName(const std::string& text) {
    // Five characters is the shortest form: two separators, a one-letter server, a separator and a
    // one-letter share. The length test also has to come before text[0] and text[1] are read.
    if (text.size() < 5 || !IsSeparator(text[0]) || !IsSeparator(text[1]))
        return false;
    // In \\srv\data the search from index 2 finds the separator at 5. A position past 2 means the
    // server is not empty, and characters after it mean the share is not empty. A further
    // separator, even at the very end, refuses the name.
    const std::string::size_type separator = text.find_first_of("\\/", 2);
    return separator != std::string::npos && separator > 2 && separator + 1 < text.size() &&
           text.find_first_of("\\/", separator + 1) == std::string::npos;
}

// "X=DIR" (a drive letter) or "\\\\server\\share=DIR", then a directory.
bool ParseDrive(const std::string& text, DriveMapping& drive, std::string& error) {
    // The first = splits the text, so the directory may hold more of them: C=/tmp/a=b maps C to
    // /tmp/a=b.
    const std::string::size_type equals = text.find('=');
    // Without an = this takes the whole text, which the npos test below then refuses.
    const std::string volume = text.substr(0, equals);
    // One letter and no colon: C: is two characters long and is refused.
    const bool letter = volume.size() == 1 && IsAsciiLetter(volume[0]);
    if (equals == std::string::npos || equals + 1 == text.size() ||
        (!letter && !IsShareName(volume))) {
        error = "bad drive mapping '" + text +
                "': expected X=DIR with X a letter A-Z, or \\\\server\\share=DIR";
        return false;
    }
    // Drive letters are stored in upper case, so c and C name the same volume: c is 99, and 99 -
    // 97 + 65 is 67, which is C. Only ASCII letters get here, so the comparison with 'a' is enough
    // to tell lower case.
    if (letter)
        drive.volume = std::wstring(
            1, static_cast<wchar_t>(volume[0] >= 'a' ? volume[0] - 'a' + 'A' : volume[0]));
    else
        drive.volume = standin::FromUtf8(volume);
    // Whether the directory exists is not looked at here.
    drive.directory = text.substr(equals + 1);
    return true;
}

// One "NAME = VALUE" line each.
void ListFolders(std::ostream& text, const std::vector<package::StandardFolder>& folders) {
    // The tables hold wide strings and the stream is narrow, hence the conversion to UTF-8.
    for (const package::StandardFolder& folder : folders)
        text << "  " << standin::ToUtf8(folder.property) << " = " << standin::ToUtf8(folder.path)
             << "\n";
}

}  // namespace

// `arguments` must not hold the program's own name, since the first plain argument becomes the
// package. `options` is changed as the arguments are read, so after a false result it may be half
// filled and should not be used.
bool ParseCommandLine(const std::vector<std::string>& arguments, Options& options,
                      std::string& error) {
    // These flags record that an argument was given, which the values in `options` do not tell: an
    // empty string counts as a package, for instance.
    bool modeGiven = false;
    bool packageGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--drive" || argument == "--property" || argument == "--windows") {
            // The next argument is taken as the value whatever it looks like: in --drive --strict,
            // the text --strict goes to ParseDrive, which refuses it for want of an =.
            if (i + 1 == arguments.size()) {
                error = "option " + argument + " needs a value";
                return false;
            }
            const std::string& value = arguments[++i];
            if (argument == "--drive") {
                DriveMapping drive;
                if (!ParseDrive(value, drive, error))
                    return false;
                // Mappings are kept in the order given, and a volume named twice gets two entries.
                options.drives.push_back(drive);
            } else if (argument == "--windows") {
                // A later --windows replaces an earlier one, since a successful lookup writes the
                // whole struct.
                if (!package::ParseWindowsVersion(value, options.windows, error))
                    return false;
            } else {
                std::pair<std::wstring, std::wstring> property;
                if (!ParseProperty(value, property, error))
                    return false;
                // Appended in order, repeated names included, so that a later value can win over
                // an earlier one.
                options.properties.push_back(property);
            }
        } else if (argument == "--uninstall" || argument == "--repair") {
            // A second mode option is refused even when it repeats the first.
            if (modeGiven) {
                error = "--uninstall and --repair exclude each other";
                return false;
            }
            modeGiven = true;
            options.mode = argument == "--uninstall" ? Mode::Uninstall : Mode::Repair;
        } else if (argument == "--rollback") {
            options.rollback = true;
        } else if (argument == "--no-files") {
            options.files = false;
        } else if (argument == "--strict") {
            options.strict = true;
        } else if (argument == "--debug-output") {
            options.debugOutput = true;
        } else if (argument == "--as-user") {
            options.asUser = true;
        } else if (argument == "--started-by-user") {
            options.startedByUser = true;
        } else if (argument == "--symlink-privilege") {
            options.symlinkPrivilege = true;
        } else if (argument == "--help" || argument == "-h") {
            // Does not end the parse: a bad argument after --help still gives an error.
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // Options are compared whole, so --drive=C=/tmp ends here too. A lone - does not: it
            // is one character long and is taken as the package.
            error = "unknown option '" + argument + "'";
            return false;
        } else {
            if (packageGiven) {
                error =
                    "more than one package given ('" + options.package + "', '" + argument + "')";
                return false;
            }
            packageGiven = true;
            options.package = argument;
        }
    }
    // --help and --version need no package, but the two checks below apply to them as well.
    if (!packageGiven && !options.help && !options.version) {
        error = "no package given";
        return false;
    }
    // Checked after the loop so that --started-by-user may stand before or after --repair or
    // --uninstall on the command line.
    if (options.startedByUser && options.mode == Mode::Install) {
        error = "--started-by-user needs --repair or --uninstall";
        return false;
    }
    if (options.startedByUser && options.asUser) {
        error = "--started-by-user and --as-user exclude each other";
        return false;
    }
    return true;
}

// Returns the text and prints nothing. The descriptions, rules and exit codes in it are written by
// hand, so a change to an option in ParseCommandLine has to be repeated here.
std::string UsageText() {
    std::ostringstream text;
    // The literals up to the next << are joined into one, so line breaks and indents have to be
    // written out in each.
    text << "Usage: tessaline-sim [--drive X=DIR]... [--property NAME=VALUE]...\n"
            "                     [--uninstall | --repair] [--rollback] [--windows NAME]\n"
            "                     [--as-user [--symlink-privilege] | --started-by-user]\n"
            "                     [--no-files] [--strict] [--debug-output] PACKAGE.msi\n"
            "       tessaline-sim --version\n"
            "\n"
            "Runs a real .msi package against local directories mapped as drives: its\n"
            "Tessaline custom actions, and its file actions, which lay out and remove the\n"
            "package's own files. Prints the installer log the actions write.\n"
            "\n"
            "Options:\n"
            "  --drive X=DIR          map drive X: to directory DIR (repeatable); a path on\n"
            "                         an unmapped drive is a missing path; a share maps\n"
            "                         the same way: --drive '\\\\server\\share=DIR'\n"
            "  --property NAME=VALUE  set a property after the package's own (repeatable)\n"
            "  --uninstall            removal: Installed=1 and REMOVE=ALL\n"
            "  --repair               repair: Installed=1 and REINSTALL=ALL\n"
            "                         (neither: a first installation)\n"
            "  --rollback             after the script, roll it back as a failed\n"
            "                         installation would: the rollback actions run and the\n"
            "                         file actions are undone, in reverse order of their\n"
            "                         places in the script (no commit action runs)\n"
            "  --windows NAME         the Windows the installation runs on, with the\n"
            "                         properties its installer sets (VersionNT...):\n"
            "                         "
         << package::WindowsVersionList()
         << "\n"
            "                         (default 11: 64-bit; -x86: the 32-bit edition)\n"
            "  --as-user              run the actions as the user who started the\n"
            "                         installation; by default they run elevated, as\n"
            "                         deferred actions without impersonation do in a\n"
            "                         per-machine installation, and do not follow a link\n"
            "                         or junction on their paths that an ordinary user\n"
            "                         owns (an entry of another POSIX user than root or\n"
            "                         the one running this). A per-user installation\n"
            "                         (ALLUSERS empty, or 2 with MSIINSTALLPERUSER=1) runs\n"
            "                         them as the user in any case. The user lacks the\n"
            "                         privilege to make symbolic links: each link fails\n"
            "                         with \"A required privilege is not held by the\n"
            "                         client.\"\n"
            "  --symlink-privilege    the user holds that privilege (a policy grants it)\n"
            "  --started-by-user      with --repair or --uninstall: an ordinary user starts\n"
            "                         the pass, which runs elevated all the same: only the\n"
            "                         --property values such a user may pass are kept\n"
            "                         (restricted public properties, SecureCustomProperties,\n"
            "                         or all public ones with EnableUserControl), the\n"
            "                         installer sets RestrictedUserControl, and [%NAME]\n"
            "                         reads this process's environment as the user's\n"
            "  --no-files             perform no file action: no file is laid out or removed\n"
            "  --strict               exit with 3 when a link or a row failed, a condition\n"
            "                         did not parse, a file could not be laid out,\n"
            "                         removed or put back, or an uninstallation left a\n"
            "                         link of the package\n"
            "  --debug-output         echo the actions' debug output to stderr\n"
            "  --help                 this text\n"
            "  --version              the version of Tessaline this tool belongs to\n"
            "\n"
            "Properties, later ones winning: the Property table; the mode; --property;\n"
            "then ALLUSERS settles the context (1 or empty), the installer's own\n"
            "properties for --windows are set (VersionNT, VersionNT64, WindowsBuild,\n"
            "ServicePackLevel, MsiNTProductType, Intel, Msix64, VersionMsi, LogonUser,\n"
            "UserSID, AdminUser, Privileged; those --property gave stay), and the\n"
            "standard folders below that are still unset (those of 64-bit Windows in a\n"
            "per-machine installation; 32-bit Windows and a per-user installation move\n"
            "some). The Directory table is\n"
            "resolved when the walk reaches CostFinalize (before the walk when the sequence\n"
            "has none): a directory whose property is set stays there, a root lies at\n"
            "ROOTDRIVE, any other below its parent. Folder defaults:\n";
    // Lists the folders of 64-bit, per-machine Windows whatever --windows says; the text above
    // notes that other contexts move some of them.
    ListFolders(text, package::StandardFolders());
    text << "\n"
            "A formatted [%NAME] reads the environment variable NAME of this process. The\n"
            "variables that name standard folders on Windows are set as there unless\n"
            "already set, so that [%ProgramData] formats and a removal spares those\n"
            "folders as it would on Windows:\n";
    // Shows the table's values, not those of the running process, where a variable that was
    // already set keeps its own.
    ListFolders(text, package::StandardEnvironment());
    text << "\n"
            "The InstallExecuteSequence is walked in order. Of the custom actions only DLL\n"
            "actions stored in the Binary table (type 1) whose entry point is ScanTable,\n"
            "CreateLinks, RemoveLinks or ReTargetLinks run, plus property-setting actions\n"
            "(type 51) and directory-setting ones (type 35, after CostFinalize); the\n"
            "others are named once on stderr. Immediate actions run at once; deferred\n"
            "ones go into the script with CustomActionData taken from the property named\n"
            "after the action, and so do the file actions; the script runs after the\n"
            "walk, then the commit actions. CostFinalize places the files and components\n"
            "too, for [#file], [!file] and [$component]. The file actions:\n"
            "  InstallFiles   lays out the files of the package's components from its\n"
            "                 cabinets (streams of the package, or .cab files beside it)\n"
            "                 at the paths the Directory, Component and File tables give;\n"
            "                 a repair lays out the missing ones (REINSTALLMODE with\n"
            "                 \"a\": all of them; without p, o, e, d, c or a: none)\n"
            "  RemoveFiles    on removal, removes those files, then the package's\n"
            "                 folders they leave empty; and the RemoveFile rows' files\n"
            "                 and folders\n"
            "  CreateFolders  makes the folders of the CreateFolder rows\n"
            "  RemoveFolders  on removal, removes those folders when they are empty\n"
            "A component whose Condition is false is passed over; features are not looked\n"
            "at. No other standard action is performed.\n"
            "\n"
            "Each action's log is printed between \"Action start: NAME\" and \"Action\n"
            "ended: NAME\" as it is written; a file action prints a line for each file or\n"
            "folder it lays out, makes or removes, and its rollback (\"Rollback: NAME\") for\n"
            "each it removes or restores. At the end, one line on stderr counts the links\n"
            "made, removed, re-targeted and failed, and the rows ScanTable skipped.\n"
            "\n"
            "Exit status: 0 when the run completed (whatever the actions logged), or 3\n"
            "with --strict when anything failed; 2 for bad usage, an unreadable (or\n"
            "damaged) package or a bad drive mapping; 1 when no installer session could be\n"
            "made.\n";
    return text.str();
}

}  // namespace tessalinesim
