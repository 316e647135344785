#include "CommandLine.h"

#include <sstream>

#include "platform/posix/WideText.h"
#include "tools/package/PropertyArgument.h"
#include "tools/package/StandardFolders.h"

namespace tessalinesim {

using package::ParseProperty;

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "\\\\server\\share": a server name and a share name, nothing more.
bool IsShareName(const std::string& text) {
    if (text.size() < 5 || !IsSeparator(text[0]) || !IsSeparator(text[1]))
        return false;
    const std::string::size_type separator = text.find_first_of("\\/", 2);
    return separator != std::string::npos && separator > 2 && separator + 1 < text.size() &&
           text.find_first_of("\\/", separator + 1) == std::string::npos;
}

// "X=DIR" (a drive letter) or "\\\\server\\share=DIR", then a directory.
bool ParseDrive(const std::string& text, DriveMapping& drive, std::string& error) {
    const std::string::size_type equals = text.find('=');
    const std::string volume = text.substr(0, equals);
    const bool letter = volume.size() == 1 && IsAsciiLetter(volume[0]);
    if (equals == std::string::npos || equals + 1 == text.size() || (!letter && !IsShareName(volume))) {
        error = "bad drive mapping '" + text +
                "': expected X=DIR with X a letter A-Z, or \\\\server\\share=DIR";
        return false;
    }
    if (letter)
        drive.volume = std::wstring(1, static_cast<wchar_t>(volume[0] >= 'a' ? volume[0] - 'a' + 'A' : volume[0]));
    else
        drive.volume = standin::FromUtf8(volume);
    drive.directory = text.substr(equals + 1);
    return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, Options& options,
                      std::string& error) {
    bool modeGiven = false;
    bool packageGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--drive" || argument == "--property") {
            if (i + 1 == arguments.size()) {
                error = "option " + argument + " needs a value";
                return false;
            }
            const std::string& value = arguments[++i];
            if (argument == "--drive") {
                DriveMapping drive;
                if (!ParseDrive(value, drive, error))
                    return false;
                options.drives.push_back(drive);
            } else {
                std::pair<std::wstring, std::wstring> property;
                if (!ParseProperty(value, property, error))
                    return false;
                options.properties.push_back(property);
            }
        } else if (argument == "--uninstall" || argument == "--repair") {
            if (modeGiven) {
                error = "--uninstall and --repair exclude each other";
                return false;
            }
            modeGiven = true;
            options.mode = argument == "--uninstall" ? Mode::Uninstall : Mode::Repair;
        } else if (argument == "--rollback") {
            options.rollback = true;
        } else if (argument == "--debug-output") {
            options.debugOutput = true;
        } else if (argument == "--as-user") {
            options.asUser = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option '" + argument + "'";
            return false;
        } else {
            if (packageGiven) {
                error = "more than one package given ('" + options.package + "', '" + argument +
                        "')";
                return false;
            }
            packageGiven = true;
            options.package = argument;
        }
    }
    if (!packageGiven && !options.help && !options.version) {
        error = "no package given";
        return false;
    }
    return true;
}

std::string UsageText() {
    std::ostringstream text;
    text << "Usage: tessaline-sim [--drive X=DIR]... [--property NAME=VALUE]...\n"
            "                     [--uninstall | --repair] [--rollback] [--as-user]\n"
            "                     [--debug-output] PACKAGE.msi\n"
            "\n"
            "Runs the Tessaline custom actions of a real .msi package against local\n"
            "directories, and prints the installer log they write.\n"
            "\n"
            "Options:\n"
            "  --drive X=DIR          map drive X: to directory DIR (repeatable); a path on\n"
            "                         an unmapped drive is a missing path; a share maps\n"
            "                         the same way: --drive '\\\\server\\share=DIR'\n"
            "  --property NAME=VALUE  set a property after the package's own (repeatable)\n"
            "  --uninstall            removal: Installed=1 and REMOVE=ALL\n"
            "  --repair               repair: Installed=1 and REINSTALL=ALL\n"
            "                         (neither: a first installation)\n"
            "  --rollback             after the deferred actions, run the rollback actions\n"
            "                         in reverse order, as a failed installation would\n"
            "  --as-user              run the actions as the user who started the\n"
            "                         installation; by default they run elevated, as\n"
            "                         deferred actions without impersonation do, and do\n"
            "                         not follow a link or junction on their paths that\n"
            "                         an ordinary user owns (an entry of another POSIX\n"
            "                         user than root or the one running this)\n"
            "  --debug-output         echo the actions' debug output to stderr\n"
            "  --help                 this text\n"
            "  --version              the version of Tessaline this tool belongs to\n"
            "\n"
            "Properties, later ones winning: the Property table; the mode; --property;\n"
            "then the standard folders below that are still unset. The Directory table is\n"
            "resolved when the walk reaches CostFinalize (before the walk when the sequence\n"
            "has none): a directory whose property is set stays there, a root lies at\n"
            "ROOTDRIVE, any other below its parent. Folder defaults:\n";
    for (const package::StandardFolder& folder : package::StandardFolders())
        text << "  " << standin::ToUtf8(folder.property) << " = "
             << standin::ToUtf8(folder.path) << "\n";
    text << "\n"
            "The InstallExecuteSequence is walked in order. Of the custom actions only DLL\n"
            "actions stored in the Binary table (type 1) whose entry point is ScanTable,\n"
            "CreateLinks, RemoveLinks or ReTargetLinks run, plus property-setting actions\n"
            "(type 51); no file is installed or removed. Immediate actions run at once;\n"
            "deferred ones are queued with CustomActionData taken from the property named\n"
            "after the action, and run after the walk, then commit actions (not with\n"
            "--rollback). Each action's log is printed between \"Action start: NAME\" and\n"
            "\"Action ended: NAME\".\n"
            "\n"
            "Exit status: 0 when the run completed (whatever the actions logged); 2 for bad\n"
            "usage, an unreadable package or a bad drive mapping; 1 when no installer\n"
            "session could be made.\n";
    return text.str();
}

}  // namespace tessalinesim
