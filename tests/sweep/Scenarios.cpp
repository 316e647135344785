/*
 * Builds, for the actions that create, remove, re-target and scan links, a starting tree on C: and
 * the session to run them on. A DeferredScenario pairs a prepare function with the entries the
 * action is handed, and the two must be changed together, since an entry tests its case through
 * what prepare did or did not put at its path. DeferredRun and JournaledRun wrap a scenario in a
 * callable that builds the tree first and opens the session afterwards, so nothing touches C:
 * until the callable runs. JournaledRun also attaches steps before and after the action, tied to
 * it by one fixed run key in the list's root.
 */
#include "tests/sweep/Scenarios.h"

#include <fstream>

#include "module/Actions.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "tests/support/LinkTablePackage.h"
#include "tests/support/UserOwnedLink.h"

namespace sweep {

// Creates the parents from the top down, starting the search at index 3 to skip the separator of
// "C:\". For C:\targets\dirA the first pass finds the separator at 10 and makes C:\targets; the
// next finds none, makes the whole path and leaves the loop. Results are ignored, so a parent that
// exists already, such as C:\targets on a second call, is no obstacle.
void MakeDirectories(const std::wstring& path) {
    for (size_t at = path.find(L'\\', 3);; at = path.find(L'\\', at + 1)) {
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
        if (at == std::wstring::npos)
            break;
    }
}

// The parent directory must exist, as a stream creates the file alone. The temporary stream closes
// at the end of the statement, so the content is written before the next step looks at it.
void MakeFile(const std::wstring& path) {
    std::ofstream(standin::ToPosixPath(path)) << "data";
}

// The caller says whether the link is a directory link; the kind is not read from the target.
void MakeLink(const std::wstring& link, const std::wstring& target, bool directory) {
    CreateSymbolicLinkW(link.c_str(), target.c_str(), directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
}

// RemoveDirectoryW takes an empty directory and nothing else, so a target can be removed this way
// while it holds no files. Links that point to it stay behind, dangling.
void RemoveDirectory(const std::wstring& path) {
    RemoveDirectoryW(path.c_str());
}

void MakeUserOwnedLink(const std::wstring& link, const std::wstring& target) {
    testsupport::MakeUserOwnedLink(standin::ToPosixPath(link), standin::ToPosixPath(target));
}

// The scenario is captured by reference and must outlive the returned callable; the accessors
// below meet this by returning function-local statics.
Scenario DeferredRun(const DeferredScenario& scenario) {
    return [&scenario]() {
        scenario.prepare();
        Session session;
        session.session = standin::CreateDeferredSession(LinkListText(scenario.entries));
        return session;
    };
}

namespace {

// The root of a journaled run's list: its key, a rollback and a commit to
// come, the product's record.
const std::wstring JournaledRoot =
    L"<links run=\"{00000000-0000-4000-8000-000000000001}\" "
    L"record=\"{AAAAAAAA-0000-4000-8000-000000000000}\" "
    L"product=\"{11111111-0000-4000-8000-000000000000}\" rollback=\"1\" commit=\"1\" "
    L"first=\"1\" folders=\"\" user_data=\"\">";

// The one place where the root is joined to entries. Lists made here share the run key and record,
// which is what lets separate steps belong to one run even when their entries differ.
std::wstring JournaledListText(const std::vector<ListEntry>& entries) {
    return LinkListText(entries, JournaledRoot);
}

}  // namespace

// The list must be the finished text, root included, as the steps receive it. The script part is
// set before the action is called, because the action runs to its end inside that call.
void RunInPart(Action action, standin::ScriptPart part, const std::wstring& list) {
    const MSIHANDLE session = standin::CreateDeferredSession(list);
    standin::SetScriptPart(session, part);
    action(session);
    MsiCloseHandle(session);
}

// The scenario is held by reference, but the steps and stepEntries are copied, so a caller may
// pass temporaries for those.
Scenario JournaledRun(const DeferredScenario& scenario, standin::ScriptPart part, RunSteps earlier,
                      RunSteps later, std::vector<ListEntry> stepEntries) {
    return [&scenario, part, earlier, later, stepEntries]() {
        scenario.prepare();
        const std::wstring list = JournaledListText(scenario.entries);
        // Steps may cover other entries than the swept action: a removal of three links can follow
        // an installation of seven. The root is the same in both lists.
        const std::wstring stepList = stepEntries.empty() ? list : JournaledListText(stepEntries);
        Session session;
        session.session = standin::CreateDeferredSession(list);
        standin::SetScriptPart(session.session, part);
        // An empty RunSteps leaves the session's own step unset instead of wrapping a function
        // that would throw when called. stepList is copied into the closure because it goes out of
        // scope when this callable returns.
        if (earlier)
            session.earlierSteps = [earlier, stepList]() { earlier(stepList); };
        if (later)
            session.laterSteps = [later, stepList]() { later(stepList); };
        return session;
    };
}

namespace {

// What is left out matters as much as what is made: c1, c2, c4 and c6 do not exist, so those
// entries need their parents created, and C:\targets\missing is absent on purpose.
void PrepareCreate() {
    MakeDirectories(L"C:\\targets\\dirA");
    MakeDirectories(L"C:\\targets\\dirB");
    MakeFile(L"C:\\targets\\file.txt");
    // An earlier link whose target has gone.
    MakeDirectories(L"C:\\targets\\gone");
    MakeDirectories(L"C:\\c3");
    MakeLink(L"C:\\c3\\old", L"C:\\targets\\gone", true);
    // Comes after the link is made, which leaves C:\c3\old dangling and ready to be replaced by a
    // link to dirB.
    RemoveDirectory(L"C:\\targets\\gone");
    MakeDirectories(L"C:\\c5");
    MakeFile(L"C:\\c5\\real.txt");
    // A link an ordinary user made, to a folder that no entry owns.
    MakeDirectories(L"C:\\far7");
    MakeFile(L"C:\\far7\\keep.txt");
    MakeDirectories(L"C:\\c7");
    MakeUserOwnedLink(L"C:\\c7\\via", L"C:\\far7");
}

// The tree holds the links as if installed already. keep.txt and other.txt keep C:\r1 and C:\r2
// from being empty, so clearing up empty parents has to stop there; in r1 that is after b and a.
void PrepareRemove() {
    MakeDirectories(L"C:\\targets\\dirA");
    MakeFile(L"C:\\targets\\file.txt");
    MakeDirectories(L"C:\\targets\\gone");
    // A link alone in two directories, inside one that keeps a file.
    MakeDirectories(L"C:\\r1\\a\\b");
    MakeFile(L"C:\\r1\\keep.txt");
    MakeLink(L"C:\\r1\\a\\b\\link", L"C:\\targets\\gone", true);
    RemoveDirectory(L"C:\\targets\\gone");
    MakeDirectories(L"C:\\r2");
    MakeFile(L"C:\\r2\\other.txt");
    MakeLink(L"C:\\r2\\f.lnk", L"C:\\targets\\file.txt", false);
    MakeDirectories(L"C:\\r3");
    MakeLink(L"C:\\r3\\d", L"C:\\targets\\dirA", true);
    MakeDirectories(L"C:\\r4");
    MakeDirectories(L"C:\\r5");
    MakeFile(L"C:\\r5\\real.txt");
    // The link lies beyond a link an ordinary user made.
    MakeDirectories(L"C:\\far6");
    MakeLink(L"C:\\far6\\link", L"C:\\targets\\dirA", true);
    MakeDirectories(L"C:\\r6");
    MakeUserOwnedLink(L"C:\\r6\\via", L"C:\\far6");
}

// C:\apps1 tests the choice of a new target. Compared as numbers, 1.10 beats 1.9, which plain text
// order would reverse; 2.0 beta is higher but excluded by "beta", and readme.txt is no directory.
// C:\t5 is made without sub, so that the link made anew needs its parent too.
void PrepareReTarget() {
    MakeDirectories(L"C:\\apps1\\App 1.0");
    MakeDirectories(L"C:\\t1");
    MakeLink(L"C:\\t1\\app", L"C:\\apps1\\App 1.0", true);
    RemoveDirectory(L"C:\\apps1\\App 1.0");
    MakeDirectories(L"C:\\apps1\\App 1.9");
    MakeDirectories(L"C:\\apps1\\App 1.10");
    MakeDirectories(L"C:\\apps1\\App 2.0 beta");
    MakeFile(L"C:\\apps1\\readme.txt");
    MakeDirectories(L"C:\\t2");
    MakeDirectories(L"C:\\t3");
    MakeDirectories(L"C:\\apps4\\only beta");
    MakeDirectories(L"C:\\t4");
    MakeDirectories(L"C:\\apps5\\v2");
    MakeDirectories(L"C:\\apps5\\v3");
    MakeDirectories(L"C:\\t5");
    // The search directory lies beyond a link an ordinary user made.
    MakeDirectories(L"C:\\far8\\App 1.1");
    MakeDirectories(L"C:\\apps6");
    MakeUserOwnedLink(L"C:\\apps6\\via", L"C:\\far8");
    MakeDirectories(L"C:\\t6");
}

}  // namespace

// A function-local static, built on the first call, so the reference stays valid for the callables
// that keep it.
const DeferredScenario& CreateLinksScenario() {
    static const DeferredScenario scenario = {
        "CreateLinks",
        CreateLinks,
        L"Tessaline:CreateLinks: ",
        PrepareCreate,
        {
            {L"C:\\c1\\deep\\er\\link", L"C:\\targets\\dirA", L"", L""},  // parents made
            {L"C:\\c2\\file.lnk", L"C:\\targets\\file.txt", L"", L""},    // file link
            {L"C:\\c3\\old", L"C:\\targets\\dirB", L"", L""},             // replaces a link
            {L"C:\\c4\\x", L"C:\\targets\\missing", L"", L""},            // no target
            {L"C:\\c5\\real.txt", L"C:\\targets\\dirA", L"", L""},        // a real file there
            {L"C:\\c6\\trail\\", L"C:\\targets\\dirA", L"", L""},         // trailing separator
            {L"C:\\c7\\via\\link", L"C:\\targets\\dirA", L"", L""},       // through a user's link
        }};
    return scenario;
}

const std::vector<ListEntry>& InstalledEntries() {
    return CreateLinksScenario().entries;
}

void TakeTargetsAway() {
    RemoveDirectory(L"C:\\targets\\dirA");
    RemoveDirectory(L"C:\\targets\\dirB");
}

// Starts from the tree before installation, so the links to remove must come from an earlier step
// that runs CreateLinks over InstalledEntries. Of those seven entries this list names c1, c3 and
// c5; c2, c4, c6 and c7 are left out.
const DeferredScenario& RemovalAfterInstallationScenario() {
    static const DeferredScenario scenario = {
        "RemoveLinks journaled",
        RemoveLinks,
        L"Tessaline:RemoveLinks: ",
        PrepareCreate,
        {
            {L"C:\\c1\\deep\\er\\link", L"C:\\targets\\dirA", L"", L""},
            {L"C:\\c3\\old", L"C:\\targets\\dirB", L"", L""},
            {L"C:\\c5\\real.txt", L"C:\\targets\\dirA", L"", L""},
        }};
    return scenario;
}

const DeferredScenario& RemoveLinksScenario() {
    static const DeferredScenario scenario = {
        "RemoveLinks",
        RemoveLinks,
        L"Tessaline:RemoveLinks: ",
        PrepareRemove,
        {
            {L"C:\\r1\\a\\b\\link", L"C:\\targets\\gone", L"1",
             L"x"},                                                  // removed, two levels climbed
            {L"C:\\r2\\f.lnk", L"C:\\targets\\file.txt", L"", L""},  // file link, target a file
            {L"C:\\r3\\d", L"C:\\targets\\dirA", L"0", L""},         // target directory stays
            {L"C:\\r4\\none", L"C:\\targets\\gone", L"", L""},       // nothing there
            {L"C:\\r5\\real.txt", L"C:\\targets\\gone", L"", L""},   // a real file there
            {L"C:\\r6\\via\\link", L"C:\\targets\\gone", L"", L""},  // through a user's link
        }};
    return scenario;
}

const DeferredScenario& ReTargetLinksScenario() {
    static const DeferredScenario scenario = {
        "ReTargetLinks",
        ReTargetLinks,
        L"Tessaline:ReTargetLinks: ",
        PrepareReTarget,
        {
            {L"C:\\t1\\app", L"C:\\apps1\\App 1.0", L"1", L"beta"},  // link replaced: App 1.10
            {L"C:\\t2\\app", L"C:\\apps2\\gone", L"0", L""},         // not re-targetable
            {L"C:\\t3\\app", L"C:\\apps1\\App 1.9", L"1", L""},      // old target still there
            {L"C:\\t4\\app", L"C:\\apps4\\App 1.0", L"1", L"beta"},  // no candidate
            {L"C:\\t5\\sub\\app", L"C:\\apps5\\v1", L"2", L""},      // made anew: v3
            {L"C:\\t6\\app", L"C:\\apps6\\via\\App 1.0", L"1",
             L""},  // search through a user's link
        }};
    return scenario;
}

// Unlike the deferred runs, this one hands over a database as well as a session, because the
// action reads its rows from a table. The conditions differ so that rows part ways: one is empty,
// one is negated and "((" cannot be parsed.
Scenario ScanTableRun() {
    return []() {
        const std::vector<testsupport::LinkRow> rows = {
            {"[INSTALLDIR]link1", "[INSTALLDIR]\\\\target1", "INSTALLME = 1", "1", "beta|old"},
            {"C:\\\\\\\\links\\\\two", "C:\\\\apps\\\\two", "", "", ""},
            {"C:\\\\links\\\\three", "C:\\\\apps\\\\three", "NOT INSTALLME", "", ""},
            {"C:\\\\links\\\\four", "C:\\\\apps\\\\four", "((", "", ""},
            {"[UNSET]", "C:\\\\apps\\\\five", "INSTALLME", "", ""},
            {"C:\\\\links\\\\six", "C:\\\\apps\\\\six", "INSTALLME", "0", ""},
        };
        const testsupport::PackageHandles package =
            testsupport::MakePackage(testsupport::LinkTableSql(rows));
        Session session;
        session.database = package.database;
        session.session = package.session;
        // The value ends in a separator, so [INSTALLDIR]link1 becomes C:\Program Files\App\link1.
        MsiSetPropertyW(session.session, L"INSTALLDIR", L"C:\\Program Files\\App\\");
        // A hidden value in a path: the list carries it, its text is masked.
        MsiSetPropertyW(session.session, L"MsiHiddenProperties", L"INSTALLDIR");
        return session;
    };
}

}  // namespace sweep
