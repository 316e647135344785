/*
 * Judges each row by what its condition and columns will mean to the installer on different
 * passes, then compares the rows with each other. A path is formatted in the session while the
 * properties it looks up are recorded, and the findings come from that record as much as from the
 * text. Paths whose value is certain are kept as places, in a normal form. Once every row has been
 * read, the places show links that share a path, lie inside one another or lie inside another
 * link's target. The session must therefore be ready to format directory properties before the
 * check starts.
 */
#include "CheckLinks.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <unordered_map>

#include "PassDependence.h"
#include "Recipe.h"
#include "SameCondition.h"
#include "linkops/PathHelpers.h"
#include "module/CollapseBackslashes.h"
#include "module/HiddenProperties.h"
#include "module/LinkListWriter.h"
#include "platform/xml/XmlCharacters.h"
#include "platform/posix/ConditionLexer.h"
#include "platform/posix/FormatAndCondition.h"
#include "tools/package/SessionProperties.h"
#include "tools/package/UserSetProperties.h"

namespace tessaline {
namespace {

// A path column as it formats, and what it refers to on the way.
struct FormattedPath {
    std::wstring text;                     // formatted, backslash runs collapsed
    std::vector<std::wstring> properties;  // every property it looked up, in order
    std::vector<std::wstring> unset;       // those that had no value
    bool environment = false;              // "[%NAME]"
    bool componentFolder = false;          // "[$component]"
    bool known = false;                    // absolute, and what the installer will see
};

// Formats through a lookup of its own instead of the session's formatter, because the names met on
// the way are what most path checks need. `known` stays false here; CheckPath sets it once it has
// weighed those names.
FormattedPath FormatPath(MSIHANDLE session, const std::wstring& raw) {
    FormattedPath path;
    const standin::PropertyLookup lookup = [&](const std::wstring& name, std::wstring& value) {
        // The session answers a costed reference as it formats one.
        value = standin::IsCostedReference(name) ? package::FormatText(session, L"[" + name + L"]")
                                                 : package::GetProperty(session, name);
        path.properties.push_back(name);
        // Windows Installer does not tell an empty property from one that was never set, so both
        // count as unset.
        if (value.empty())
            path.unset.push_back(name);
        return !value.empty();
    };
    path.text = actions::CollapseBackslashes(standin::FormatTemplate(raw, {}, &lookup));
    // These two flags come from the raw text, since the references are gone once it is formatted.
    path.environment = raw.find(L"[%") != std::wstring::npos;
    path.componentFolder = raw.find(L"[$") != std::wstring::npos;
    return path;
}

// The environment variables a path refers to ("[%NAME]"), each once.
std::vector<std::wstring> EnvironmentVariables(const std::wstring& raw) {
    std::vector<std::wstring> names;
    // For "[%TEMP]\[%TEMP]\x" this returns TEMP once. A "[%" without a closing bracket ends the
    // search, and names are compared as spelled.
    for (size_t at = raw.find(L"[%"); at != std::wstring::npos; at = raw.find(L"[%", at + 2)) {
        const size_t end = raw.find(L']', at);
        if (end == std::wstring::npos)
            break;
        const std::wstring name = raw.substr(at + 2, end - at - 2);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::wstring References(const std::vector<std::wstring>& names) {
    std::wstring text;
    // The brackets are part of the search, so [APP] is not taken as already listed when only
    // [APPDIR] is. The result reads "[A], [B]", in the order first met.
    for (const std::wstring& name : names)
        if (text.find(L"[" + name + L"]") == std::wstring::npos)
            text += (text.empty() ? L"[" : L", [") + name + L"]";
    return text;
}

// The same link path for Windows: read at its full path, as the actions
// read it ("/" as "\\", ".." resolved, trailing periods and spaces
// dropped); case does not count, nor one trailing separator.
std::wstring PathKey(const std::wstring& path) {
    std::wstring key;
    // A path that cannot be resolved keeps its own text, and the steps below still even out its
    // slashes and case.
    if (!linkops::FullPath(path, key))
        key = path;
    for (wchar_t& c : key)
        c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
    // The length test keeps the backslash of a drive root, "c:\". "C:/Apps/../Bin/" ends up as
    // "c:\bin". CheckPlaces relies on this form when it cuts a link path at its backslashes.
    if (key.size() > 3 && key.back() == L'\\')
        key.pop_back();
    return key;
}

class LinkChecker {
public:
    LinkChecker(const PackageView& package, MSIHANDLE session, Findings& findings)
        : session_(session), findings_(findings) {
        // Read from the package's own properties, not from the session. Any value that is not
        // empty counts as per-machine, 2 as well as 1.
        const auto allUsers = package.properties.find(L"ALLUSERS");
        perMachine_ = allUsers != package.properties.end() && !allUsers->second.empty();
        hiddenProperties_ =
            actions::HiddenPropertyNames(package::GetProperty(session, L"MsiHiddenProperties"));
        secureCustomProperties_ = package::GetProperty(session, L"SecureCustomProperties");
        enableUserControl_ = !package::GetProperty(session, L"EnableUserControl").empty();
    }

    // The rows must all be read before CheckPlaces runs, since a row may clash with one that comes
    // after it. Places hold indexes into `rows`, so both steps need the same vector.
    void Check(const std::vector<LinkTableRow>& rows) {
        for (size_t i = 0; i < rows.size(); ++i)
            CheckRow(rows, i);
        CheckPlaces(rows);
    }

private:
    void Error(const char* code, const LinkTableRow& row, std::wstring message, std::wstring fix) {
        findings_.Error(code, kTableName, row.key, std::move(message), std::move(fix));
    }
    void Warning(const char* code, const LinkTableRow& row, std::wstring message,
                 std::wstring fix) {
        findings_.Warning(code, kTableName, row.key, std::move(message), std::move(fix));
    }

    // Each check reports for itself and none stops the others, so a row with a bad condition still
    // has its paths checked and may still take part in the comparison of places.
    void CheckRow(const std::vector<LinkTableRow>& rows, size_t index) {
        const LinkTableRow& row = rows[index];
        CheckCondition(row);
        const FormattedPath symlink = CheckPath(row, L"Symlink_", row.symlink);
        const FormattedPath target = CheckPath(row, L"Target_", row.target);
        CheckReTarget(row);
        if (row.exclude.find_first_of(L"*?") != std::wstring::npos)
            Warning("TSL040", row,
                    L"Exclude_ \"" + row.exclude +
                        L"\" holds a wildcard: the filter matches plain pieces of names, so '*' "
                        L"and '?' match only themselves",
                    L"write the part the names to leave out share, without wildcards "
                    L"(beta|old)");
        if (!xmldom::IsXmlText(row.reTarget) || !xmldom::IsXmlText(row.exclude))
            Error("TSL041", row,
                  L"ReTarget_ or Exclude_ holds a character the link list cannot carry: "
                  L"ScanTable drops the row",
                  L"remove the control character");
        // A row without a known link path has no place to compare. A known link with an unknown
        // target is kept with an empty target, so it still counts for duplicates and for links
        // inside links.
        if (symlink.known)
            places_.push_back(
                {PathKey(symlink.text), target.known ? PathKey(target.text) : L"", index});
    }

    void CheckCondition(const LinkTableRow& row) {
        // Only a parse error matters here. Whether the condition holds now says nothing about
        // other passes, so its result is not used.
        if (package::EvaluateCondition(session_, row.condition) == MSICONDITION_ERROR) {
            Error("TSL030", row,
                  L"the condition \"" + row.condition +
                      L"\" does not parse: ScanTable drops the row on every pass",
                  L"correct the condition's syntax");
            return;
        }
        std::wstring readings;
        standin::ConditionLexer lexer(row.condition);
        // Walks the tokens to find values that may differ between passes. Operators are passed
        // over, and values from other sources leave `why` empty.
        for (;;) {
            const standin::Token token = lexer.Next();
            if (token.kind == standin::TokenKind::End || token.kind == standin::TokenKind::Error)
                break;
            if (token.kind != standin::TokenKind::Value)
                continue;
            std::wstring why;
            if (token.source == standin::Token::Source::Property)
                why = WhyPassDependent(token.text, perMachine_);
            else if (token.source == standin::Token::Source::State)
                why = L"is a component or feature state, which differs between passes";
            else if (token.source == standin::Token::Source::Environment)
                why = L"is an environment variable, which may differ between passes";
            // The first such value is enough for the one warning. If an environment variable comes
            // before a component state, the message names the variable alone.
            if (!why.empty() && readings.empty())
                readings = token.text + L", which " + why;
        }
        if (!readings.empty())
            Warning("TSL031", row,
                    L"the condition reads " + readings +
                        L": the same list feeds creation and removal, so a row left out at "
                        L"removal keeps its link",
                    L"use a condition that holds alike on every pass (VersionNT64, a property "
                    L"the package keeps), and put pass conditions on the sequence rows");
    }

    // A user without administrator rights may start a repair of a
    // per-machine product, which runs the actions elevated over paths
    // formatted with that user's environment and the public properties such
    // a user may pass.
    void CheckWhatAUserSets(const LinkTableRow& row, const std::wstring& column,
                            const std::wstring& raw, const FormattedPath& path) {
        // Goes through the recorded names, not the raw text, and keeps each one once. UserMaySet
        // decides with the package's SecureCustomProperties and EnableUserControl.
        std::vector<std::wstring> userSet;
        for (const std::wstring& name : path.properties)
            if (package::UserMaySet(name, secureCustomProperties_, enableUserControl_) &&
                std::find(userSet.begin(), userSet.end(), name) == userSet.end())
                userSet.push_back(name);
        std::wstring what;
        // The raw text is needed because FormattedPath only notes that there was an environment
        // variable, not which one. For "[%TEMP]\[DIR]" with a DIR the user may set, the message
        // starts "the environment variable %TEMP% and [DIR]".
        for (const std::wstring& name : EnvironmentVariables(raw))
            what += (what.empty() ? L"the environment variable %" : L", %") + name + L"%";
        if (!userSet.empty())
            what += (what.empty() ? L"" : L" and ") + References(userSet) +
                    L", which a user without administrator rights may set (" +
                    (enableUserControl_ ? L"EnableUserControl"
                                        : L"SecureCustomProperties, or a "
                                          L"restricted public property") +
                    L")";
        if (what.empty())
            return;
        Warning("TSL066", row,
                column + L" refers to " + what +
                    L": a user who starts a repair of this per-machine product formats the path "
                    L"with their own values while the actions run elevated, so such a pass acts "
                    L"only on the links as the installation made them, and a link the row then "
                    L"names elsewhere is not made",
                L"build the path from directory properties the user cannot set ([INSTALLDIR], "
                L"[ProgramFilesFolder]...)");
    }

    // Turns the record of one formatted path into findings and decides whether the path can be
    // compared with others. Link and target go through the same steps, except that a link path
    // must be absolute.
    FormattedPath CheckPath(const LinkTableRow& row, const std::wstring& column,
                            const std::wstring& raw) {
        FormattedPath path = FormatPath(session_, raw);
        std::vector<std::wstring> passDependent, unset;
        std::wstring why;
        for (const std::wstring& name : path.properties) {
            const std::wstring reason = WhyPassDependent(name, perMachine_);
            if (!reason.empty()) {
                passDependent.push_back(name);
                // The message lists every pass-dependent property but gives one reason, that of
                // the first.
                if (why.empty())
                    why = reason;
            }
        }
        // A pass-dependent property without a value is left out here, as having none in this
        // session is no sign of a misspelt name. TSL035 below covers it.
        for (const std::wstring& name : path.unset)
            if (WhyPassDependent(name, perMachine_).empty())
                unset.push_back(name);
        CheckHiddenReferences(row, column, path);

        // Cleared by an environment variable, a component folder or an unset property, as the text
        // is then no sure guide to the installer's. A pass-dependent property does not clear it,
        // so such a path can still be compared with others.
        bool decided = true;  // the formatted text says what the installer will see
        if (!passDependent.empty())
            Warning("TSL035", row,
                    column + L" refers to " + References(passDependent) + L", which " + why +
                        L": removal may look for the link elsewhere and leave it",
                    L"build the path from directory properties, which keep their value");
        if (path.environment) {
            decided = false;
            Warning("TSL034", row,
                    column +
                        L" refers to an environment variable: its value at removal may "
                        L"differ from the one at installation",
                    L"use a directory property ([ProgramFilesFolder], [INSTALLDIR]...)");
        }
        if (path.componentFolder) {
            decided = false;
            Error("TSL036", row,
                  column +
                      L" refers to a component's folder ([$...]), which formats to nothing "
                      L"while the component is removed: ScanTable skips the row at removal "
                      L"and the link stays",
                  L"write the path from the directory's property, such as [INSTALLDIR]");
        }
        if (!unset.empty()) {
            decided = false;
            Error("TSL032", row,
                  column + L" refers to " + References(unset) +
                      L", which the package does not set: it formats to \"" + path.text + L"\"",
                  L"correct the name, or set the property (Property table, Directory table, "
                  L"or a type 51 action before ScanTable)");
        }
        if (perMachine_)
            CheckWhatAUserSets(row, column, raw, path);
        // A target may be relative: Windows reads it from the link's folder.
        const bool mustBeAbsolute = column == L"Symlink_";
        // Judged only when the text is certain, so one cause does not give two errors:
        // "[INSTALLDIR]app" with INSTALLDIR unset formats to "app" and gets TSL032 alone. A plain
        // "links\app" is an error in Symlink_ but allowed in Target_.
        if (decided &&
            (path.text.empty() || (mustBeAbsolute && !linkops::IsAbsolutePath(path.text))))
            Error("TSL033", row,
                  column + (path.text.empty()
                                ? L" formats to nothing: ScanTable skips the row"
                                : L" formats to \"" + path.text +
                                      L"\", not an absolute path: ScanTable refuses the row"),
                  L"start it with a directory property such as [INSTALLDIR], or a drive");
        if (!xmldom::IsXmlText(path.text))
            Error("TSL041", row,
                  column +
                      L" holds a character the link list cannot carry: ScanTable drops "
                      L"the row",
                  L"remove the control character");
        // A relative target is allowed but not known: it depends on the link's folder, so it is
        // left out of the comparison of places.
        path.known = decided && linkops::IsAbsolutePath(path.text);
        return path;
    }

    // A hidden property's value in a path stands in the link list, which the
    // installer logs as the seven properties' values unless they are hidden too.
    void CheckHiddenReferences(const LinkTableRow& row, const std::wstring& column,
                               const FormattedPath& path) {
        // With the list itself hidden, its values do not reach the log, and a hidden property in a
        // path needs no warning.
        if (actions::HidesLinkList(hiddenProperties_))
            return;
        std::vector<std::wstring> hidden;
        // Names are compared exactly, as property names in Windows Installer are case-sensitive.
        for (const std::wstring& name : path.properties) {
            if (std::find(hiddenProperties_.begin(), hiddenProperties_.end(), name) !=
                hiddenProperties_.end())
                hidden.push_back(name);
        }
        if (hidden.empty())
            return;
        std::wstring listProperties;
        // Joined with semicolons, the separator MsiHiddenProperties uses, so the fix can be pasted
        // as it stands.
        for (const wchar_t* name : actions::PublishedProperties())
            listProperties += (listProperties.empty() ? L"" : L";") + std::wstring(name);
        Warning("TSL043", row,
                column + L" refers to " + References(hidden) +
                    L", which MsiHiddenProperties hides, but not the seven properties that carry "
                    L"the link list: the installer logs their values, and the hidden value "
                    L"with them",
                L"add " + listProperties +
                    L" to MsiHiddenProperties (tessaline add does it when the package has "
                    L"MsiHiddenProperties)");
    }

    // The message shows what wcstol makes of the text: "1x" is read as 1 and "yes" as 0. An empty
    // column is accepted and means 0.
    void CheckReTarget(const LinkTableRow& row) {
        if (row.reTarget.empty() || standin::ReadInteger(row.reTarget))
            return;
        Error("TSL039", row,
              L"ReTarget_ is \"" + row.reTarget + L"\", not an integer: the library reads it as " +
                  std::to_wstring(std::wcstol(row.reTarget.c_str(), nullptr, 10)),
              L"write 1 to let the link be re-pointed, 0 or nothing to keep it");
    }

    // Duplicates, links inside other links and links inside other links'
    // targets, among rows whose paths are known.
    void CheckPlaces(const std::vector<LinkTableRow>& rows) {
        std::unordered_map<std::wstring, size_t> links;
        std::unordered_map<std::wstring, std::vector<size_t>> targets;
        for (const Place& place : places_) {
            // emplace keeps the first row for a path and ignores later ones. With three rows on
            // one path, the second and the third are each reported against the first.
            links.emplace(place.link, place.row);
            if (!place.target.empty())
                targets[place.target].push_back(place.row);
        }
        for (const Place& place : places_) {
            // Every place was entered above, so at() finds an entry; an index other than the
            // place's own means an earlier row has the path.
            const size_t earlier = links.at(place.link);
            if (earlier != place.row)
                Report("TSL037", rows[earlier], rows[place.row],
                       L"has the same link path as " + rows[earlier].key +
                           L": the second link replaces the first",
                       L"give each link its own path");
            bool insideLink = false;
            std::vector<size_t> containing;  // rows whose target holds this link
            // Tries each folder above the link, shortest first: "c:\apps\tool\x" gives "c:",
            // "c:\apps" and "c:\apps\tool". The full path is never tried, since a link of the same
            // path is already TSL037 and not a link inside another.
            for (size_t slash = place.link.find(L'\\'); slash != std::wstring::npos;
                 slash = place.link.find(L'\\', slash + 1)) {
                const std::wstring folder = place.link.substr(0, slash);
                const auto outer = links.find(folder);
                // The flag stops after the first hit, so a link nested in several others is
                // reported once, against the outermost.
                if (!insideLink && outer != links.end() && outer->second != place.row) {
                    insideLink = true;
                    Report("TSL038", rows[outer->second], rows[place.row],
                           L"has its link path inside the link path of " + rows[outer->second].key +
                               L": it would be made inside that link's target",
                           L"move the link out of the other link's path");
                }
                // Unlike the links, the targets hold every row that shares one, and all of them
                // are gathered over the whole walk so that they go into a single warning.
                const auto target = targets.find(folder);
                if (target != targets.end())
                    for (const size_t other : target->second)
                        if (other != place.row)
                            containing.push_back(other);
            }
            if (!containing.empty())
                ReportInsideTargets(rows, place.row, containing);
        }
    }

    // TSL042: the link of `row` lies inside the target of each of `others`.
    void ReportInsideTargets(const std::vector<LinkTableRow>& rows, size_t row,
                             const std::vector<size_t>& others) {
        // `names` lists all the rows whose target holds this link, `reTargeted` those of them that
        // may be re-pointed. The second part of the message appears only when there are some.
        std::wstring names, reTargeted;
        for (const size_t other : others) {
            names += (names.empty() ? L"" : L", ") + rows[other].key;
            if (ReTargets(rows[other]))
                reTargeted += (reTargeted.empty() ? L"" : L", ") + rows[other].key;
        }
        std::wstring message = rows[row].key + L" has its link path inside the target of " + names +
                               L": its link keeps that folder from looking gone, so " +
                               L"RemoveLinks may keep " + names;
        if (!reTargeted.empty())
            message += L", and making it after the folder has gone makes the folder anew, so " +
                       std::wstring(L"ReTargetLinks never re-points ") + reTargeted;
        Warning("TSL042", rows[row], message, L"put the link outside the other link's target");
    }

    // Whether ReTargetLinks may re-point the row's link: ReTarget_ read as a
    // number is not 0.
    static bool ReTargets(const LinkTableRow& row) {
        // Must read the number as PathChecker::Check does. Text without a leading number gives 0,
        // so the row does not count as re-targeted.
        return std::wcstol(row.reTarget.c_str(), nullptr, 10) != 0;
    }

    // An error when both rows hold at once for sure (the same condition),
    // a warning otherwise.
    void Report(const char* code, const LinkTableRow& other, const LinkTableRow& row,
                const std::wstring& message, const std::wstring& fix) {
        // `row` is the one reported, and `other` gives only its condition. The message is put
        // after the row's key, so callers begin it with a verb, such as "has the same link path
        // as".
        if (SameCondition(other.condition, row.condition))
            Error(code, row, row.key + L" " + message, fix);
        else
            Warning(code, row, row.key + L" " + message + L", whenever both conditions hold",
                    fix + L", or make sure the two conditions never hold together");
    }

    // Made only for a row whose link path is known. `row` is an index into the vector given to
    // Check, not the row's key.
    struct Place {
        std::wstring link;    // PathKey of the link path
        std::wstring target;  // PathKey of the target; empty when not known
        size_t row;
    };

    MSIHANDLE session_;
    std::wstring secureCustomProperties_;
    bool enableUserControl_ = false;
    // The caller's list, held by reference: findings are added to it as the rows are read, and it
    // must outlive the checker.
    Findings& findings_;
    bool perMachine_ = false;
    std::vector<std::wstring> hiddenProperties_;  // as MsiHiddenProperties lists them
    // Filled by CheckRow and read by CheckPlaces. It is not cleared between calls, so a checker is
    // meant for one Check; a second would mix the indexes of two row lists.
    std::vector<Place> places_;
};

}  // namespace

void CheckLinks(const PackageView& package, MSIHANDLE session,
                const std::vector<LinkTableRow>& rows, Findings& findings) {
    // A new checker for each call, so no places carry over from an earlier list of rows.
    LinkChecker(package, session, findings).Check(rows);
}

}  // namespace tessaline
