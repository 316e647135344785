#include "Simulator.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "CommandLine.h"
#include "PackageRun.h"
#include "RunReport.h"
#include "ScriptRun.h"
#include "StartedByUser.h"
#include "TessalineVersion.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tools/package/PackageOpen.h"
#include "tools/package/StandardFolders.h"

namespace tessalinesim {
namespace {

int Refuse(std::ostream& err, const std::string& line) {
    err << "tessaline-sim: " << line << '\n';
    return kExitBadUsage;
}

bool IsDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The directory's absolute, link-free path; empty when it is not a directory.
std::string CanonicalDirectory(const std::string& path) {
    if (!IsDirectory(path))
        return std::string();
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The simulator never reads the debug output back: while it runs, none is
// kept (a long run's would be held whole). Tests in the same process get the
// capture back afterwards.
class DebugOutputNotKept {
public:
    DebugOutputNotKept() { standin::KeepDebugOutput(false); }
    ~DebugOutputNotKept() { standin::KeepDebugOutput(true); }
    DebugOutputNotKept(const DebugOutputNotKept&) = delete;
    DebugOutputNotKept& operator=(const DebugOutputNotKept&) = delete;
};

package::InstallerSettings Installer(const Options& options) {
    package::InstallerSettings installer;
    installer.windows = options.windows;
    installer.asUser = options.asUser;
    return installer;
}

}  // namespace

int RunSimulator(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!ParseCommandLine(arguments, options, error))
        return Refuse(err, error + " (see --help)");
    if (options.help) {
        out << UsageText();
        return kExitCompleted;
    }
    if (options.version) {
        out << "tessaline-sim " TESSALINE_VERSION "\n";
        return kExitCompleted;
    }

    std::vector<DriveMapping> drives;
    for (const DriveMapping& drive : options.drives) {
        const std::string directory = CanonicalDirectory(drive.directory);
        if (directory.empty())
            return Refuse(err, "bad drive mapping '" + standin::ToUtf8(drive.volume) + "=" +
                                   drive.directory + "': no such directory");
        drives.push_back({drive.volume, directory});
    }

    // The walk reads every table the run reads; the cabinets the file
    // actions read are read where they are extracted.
    const auto walk = [&options](MSIHANDLE readable) {
        std::ostream nowhere(nullptr);
        RunReport quiet(nowhere, nowhere);
        const msistd::CMSIHANDLE session(standin::CreateSession(readable), true);
        if (session.MsiHandle() == 0)
            return;
        PackageRun run(readable, session.MsiHandle(), quiet, options.files);
        run.SetProperties(options.mode, options.properties, Installer(options));
        run.Walk();
    };
    std::string why;
    const msistd::CMSIHANDLE database(package::OpenReadPackage(options.package, walk, why), true);
    if (database.MsiHandle() == 0)
        return Refuse(err, "cannot read package '" + options.package + "'" +
                               (why.empty() ? std::string() : ": " + why));

    standin::UnmapAllDrives();
    for (const DriveMapping& drive : drives) {
        if (drive.volume.size() == 1)
            standin::MapDrive(drive.volume[0], drive.directory);
        else
            standin::MapShare(drive.volume, drive.directory);
    }
    standin::EchoDebugOutput(options.debugOutput);
    const DebugOutputNotKept debugOutputNotKept;
    const package::WindowsVersion& windows = options.windows;
    standin::SetWindowsVersion(windows.major, windows.minor, windows.servicePackMajor);
    package::SetStandardEnvironment();

    RunReport report(out, err);
    package::PropertyList properties = options.properties;
    if (options.startedByUser) {
        std::vector<std::wstring> dropped;
        properties = PropertiesTheUserPasses(database.MsiHandle(), options.properties, dropped);
        for (const std::wstring& name : dropped)
            report.Note(L"--property " + name +
                        L" does not reach the installation: an ordinary user passes only "
                        L"restricted public properties and those SecureCustomProperties names");
    }
    Script script;
    {
        const msistd::CMSIHANDLE session(standin::CreateSession(database.MsiHandle()), true);
        if (session.MsiHandle() == 0) {
            err << "tessaline-sim: no installer session could be made for '" << options.package
                << "'\n";
            return kExitFailed;
        }
        PackageRun run(database.MsiHandle(), session.MsiHandle(), report, options.files);
        const package::InstallContext context =
            run.SetProperties(options.mode, properties, Installer(options));
        if (options.startedByUser && context == package::InstallContext::PerMachine)
            MarkStartedByUser(session.MsiHandle());
        // Deferred actions without impersonation run elevated in a
        // per-machine installation only; a per-user one runs them as the
        // user, who makes no symbolic link without the privilege.
        const bool elevated = context == package::InstallContext::PerMachine && !options.asUser;
        standin::SetActionElevated(elevated);
        standin::SetSymbolicLinkPrivilege(elevated || options.symlinkPrivilege);
        script = run.Walk();
    }  // the script runs without the session, as the installer's does
    ScriptRun(options.package, report).Run(script, options.rollback);
    out.flush();
    err << "tessaline-sim: " << report.Summary() << '\n';
    // An uninstallation that leaves a link of the package failed at its job.
    const bool failed =
        report.AnythingFailed() || (options.mode == Mode::Uninstall && report.LinksKept() > 0);
    return options.strict && failed ? kExitStrictFailed : kExitCompleted;
}

}  // namespace tessalinesim
