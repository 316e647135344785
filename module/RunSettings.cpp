#include "module/RunSettings.h"

#include <cwctype>

#include "linkops/SplitString.h"
#include "module/LinkListReader.h"
#include "module/LinkListWriter.h"

namespace actions {

namespace {

// The root's attributes, in the order they are written.
const wchar_t* const RunAttribute = L"run";
const wchar_t* const RecordAttribute = L"record";
const wchar_t* const ProductAttribute = L"product";
const wchar_t* const RollbackAttribute = L"rollback";
const wchar_t* const CommitAttribute = L"commit";
const wchar_t* const FirstAttribute = L"first";
const wchar_t* const ReplacesAttribute = L"replaces";
const wchar_t* const FoldersAttribute = L"folders";
const wchar_t* const UserDataAttribute = L"user_data";
// Written only on the list of a run a user without administrator rights may
// have steered.
const wchar_t* const SteeredAttribute = L"steered";

const wchar_t* Flag(bool on) {
    return on ? L"1" : L"0";
}

std::wstring Joined(const std::vector<std::wstring>& folders) {
    std::wstring joined;
    for (const std::wstring& folder : folders) {
        if (!joined.empty())
            joined += FolderSeparator;
        joined += folder;
    }
    return joined;
}

// Reads the root's attributes; the first that cannot be read makes the
// whole reading fail, since a setting read as missing would change the run.
class RootReading {
public:
    explicit RootReading(const LinkListReader& links) : links(links) {}

    std::wstring Value(const wchar_t* name) {
        std::optional<std::wstring> value;
        if (!links.RootValue(name, value))
            failed = true;
        return value.value_or(std::wstring());
    }
    // A key that is not of the GUID form is taken as none.
    std::wstring Key(const wchar_t* name) {
        std::wstring key = Value(name);
        return IsGuidText(key) ? key : std::wstring();
    }
    bool Failed() const { return failed; }

private:
    const LinkListReader& links;
    bool failed = false;
};

}  // namespace

bool WriteRunSettings(const RunSettings& settings, LinkListWriter& links) {
    const std::pair<const wchar_t*, std::wstring> attributes[] = {
        {RunAttribute, settings.runKey},
        {RecordAttribute, settings.recordKey},
        {ProductAttribute, settings.productCode},
        {RollbackAttribute, Flag(settings.rollbackEnabled)},
        {CommitAttribute, Flag(settings.commitScheduled)},
        {FirstAttribute, Flag(settings.firstInstallation)},
        {ReplacesAttribute, Joined(settings.replacedProducts)},
        {FoldersAttribute, Joined(settings.standardFolders)},
        {UserDataAttribute, settings.userDataFolder},
    };
    for (const auto& attribute : attributes)
        if (!links.SetRootAttribute(attribute.first, attribute.second))
            return false;
    return !settings.userSteered || links.SetRootAttribute(SteeredAttribute, Flag(true));
}

std::optional<RunSettings> ReadRunSettings(const LinkListReader& links) {
    RootReading root(links);
    RunSettings settings;
    settings.runKey = root.Key(RunAttribute);
    settings.recordKey = root.Key(RecordAttribute);
    settings.productCode = root.Key(ProductAttribute);
    settings.rollbackEnabled = root.Value(RollbackAttribute) == L"1";
    settings.commitScheduled = root.Value(CommitAttribute) == L"1";
    settings.firstInstallation = root.Value(FirstAttribute) == L"1";
    settings.userSteered = root.Value(SteeredAttribute) == L"1";
    for (const std::wstring& product :
         linkops::SplitString(root.Value(ReplacesAttribute), std::wstring(1, FolderSeparator)))
        if (IsGuidText(product))
            settings.replacedProducts.push_back(product);
    settings.standardFolders =
        linkops::SplitString(root.Value(FoldersAttribute), std::wstring(1, FolderSeparator));
    settings.userDataFolder = root.Value(UserDataAttribute);
    if (root.Failed())
        return std::nullopt;
    return settings;
}

bool IsGuidText(const std::wstring& text) {
    static const wchar_t Form[] = L"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (text.size() != sizeof Form / sizeof Form[0] - 1)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] < 0x80 && std::iswxdigit(static_cast<wint_t>(text[i])) != 0;
        if (Form[i] == L'x' ? !digit : text[i] != Form[i])
            return false;
    }
    return true;
}

bool SameGuid(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i])))
            return false;
    return true;
}

}  // namespace actions
