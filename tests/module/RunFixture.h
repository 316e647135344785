// The deferred actions run as the installer runs them in one installation
// run: a list whose root carries the run's settings, each action in its part
// of the script, on drive C:, where the actions keep their journals and
// records in C:\Windows\Installer\Tessaline.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "module/Actions.h"
#include "platform/posix/WideText.h"
#include "tests/support/LinkListText.h"

using Action = UINT(WINAPI*)(MSIHANDLE);

// One entry of a list: the link, its target, and the deepest level of the
// link's path that stood when the run was scheduled (as ScanTable finds it).
struct ListEntry {
    std::wstring symlink;
    std::wstring target;
    std::wstring existing;
};

// The root's settings for a run (RunSettings.h).
struct RunRoot {
    std::wstring run = L"{00000000-0000-4000-8000-000000000001}";
    std::wstring record = L"{AAAAAAAA-0000-4000-8000-000000000000}";
    std::wstring product = L"{11111111-0000-4000-8000-000000000000}";
    bool rollback = true;
    bool commit = true;
    bool first = true;
    std::wstring replaces;  // the products the run replaces, "|"-separated
    std::wstring folders;
    bool steered = false;  // a user without administrator rights started the pass
};

inline std::wstring ListText(const RunRoot& root, const std::vector<ListEntry>& entries) {
    std::wstring start = L"<links run=\"" + root.run + L"\" record=\"" + root.record +
                         L"\" product=\"" + root.product + L"\" rollback=\"" +
                         (root.rollback ? L"1" : L"0") + L"\" commit=\"" +
                         (root.commit ? L"1" : L"0") + L"\" first=\"" + (root.first ? L"1" : L"0") +
                         L"\" replaces=\"" + root.replaces + L"\" folders=\"" + root.folders +
                         L"\" user_data=\"\"" + (root.steered ? L" steered=\"1\"" : L"") + L">";
    std::vector<testsupport::ListEntry> written;
    for (const ListEntry& entry : entries)
        written.push_back({entry.symlink, entry.target, L"", L"", entry.existing});
    return testsupport::LinkListText(written, start);
}

class RunTest : public ModuleTest {
protected:
    // Runs `action` over `list` in `part` of the script; answers its log.
    Lines Run(Action action, const std::wstring& list,
              standin::ScriptPart part = standin::ScriptPart::Script) {
        SessionHandle session(standin::CreateDeferredSession(list));
        EXPECT_TRUE(standin::SetScriptPart(session.Get(), part));
        EXPECT_EQ(action(session.Get()), 0u);
        return session.Log();
    }

    // Drive C: empty again, for the next case of a table.
    void ClearDrive() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(DriveRoot()))
            std::filesystem::remove_all(entry.path(), error);
    }

    // A link made through the system, as an earlier installation left it.
    void MakeLink(const std::wstring& link, const std::wstring& target, bool directory) const {
        ASSERT_TRUE(CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                        directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0))
            << standin::ToUtf8(link);
    }
    // Where the link at `path` points, as a POSIX path; empty for no link.
    std::string TargetOf(const std::wstring& path) const {
        return standin::SymbolicLinkTarget(Posix(path));
    }
    // Whether what stands at `path` is a directory link, as its attributes say.
    static bool IsDirectoryLink(const std::wstring& path) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ==
                   (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
    }

    // The names in the actions' folder, sorted.
    std::vector<std::string> StateFiles() const {
        std::vector<std::string> names;
        if (DIR* folder = opendir(Posix(std::string("Windows/Installer/Tessaline")).c_str())) {
            while (dirent* entry = readdir(folder))
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            closedir(folder);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Whether `log` holds the line `line`.
inline bool Holds(const Lines& log, const std::wstring& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}
