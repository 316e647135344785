// What ScanTable knows of an installation run that the deferred actions
// cannot read themselves, carried to them as attributes of the link list's
// root element (the entries stay as they are): the run's key, which names
// its journals; whether a rollback, and a commit, can come; the key of the
// product's record of its links; whether the product is being installed for
// the first time; and the installing user's folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace actions {

class LinkListReader;
class LinkListWriter;

struct RunSettings {
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", new for every run: the run's
    // journals are named after it. Empty when the list carries none (it
    // came from elsewhere): nothing is journaled or remembered then.
    std::wstring runKey;
    // The product's UpgradeCode, else its ProductCode: the record of the
    // links the products of one family made. Empty: nothing is remembered.
    std::wstring recordKey;
    std::wstring productCode;
    bool rollbackEnabled = false;  // a rollback can come
    bool commitScheduled = false;  // the package runs the commit action
    bool firstInstallation = false;
    // The installer restricted which public properties the user who started
    // the run could set (RestrictedUserControl: no administrator, and the
    // installation elevated), or the package lets every user set them all
    // (EnableUserControl): that user's environment and properties may have
    // shaped the list, so a maintenance pass acts only on the links the
    // product's record remembers, as they were made.
    bool userSteered = false;
    // The products of the family this installation replaces (a major
    // upgrade's RemoveExistingProducts removes them): the links they made
    // that the list no longer holds are this run's to take.
    std::vector<std::wstring> replacedProducts;
    // The installer's standard folders on the links' paths, as the
    // installing user has them: never removed.
    std::vector<std::wstring> standardFolders;
    // The installing user's local application data folder: where an action
    // that runs as that user keeps its journals.
    std::wstring userDataFolder;

    // Whether the run is journaled: it has a key, and a rollback can come.
    bool Journaled() const { return !runKey.empty() && rollbackEnabled; }
    // Whether an earlier link that a new one replaces is kept for the commit.
    bool KeepsEarlierLinks() const { return Journaled() && commitScheduled; }
};

// Writes `settings` on the root of the list being built.
[[nodiscard]] bool WriteRunSettings(const RunSettings& settings, LinkListWriter& links);

// The settings the root of `links` carries; absent when the root cannot be
// read. A key that is not of the GUID form is taken as none, since keys name
// files.
std::optional<RunSettings> ReadRunSettings(const LinkListReader& links);

// Whether `text` is a GUID in braces: "{" 8-4-4-4-12 hexadecimal digits "}".
bool IsGuidText(const std::wstring& text);

// Whether two GUID texts name the same GUID (hexadecimal digits in either case).
bool SameGuid(const std::wstring& a, const std::wstring& b);

// The separator of the folders in one attribute: a character no Windows
// path holds.
inline constexpr wchar_t FolderSeparator = L'|';

}  // namespace actions
