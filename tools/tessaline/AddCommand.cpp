/*
 * Adds Tessaline's DLL, custom actions, sequence rows, link table and validation rows to an
 * installer package. RunAdd reads and checks the links, rehearses the whole job in a child
 * process, then repeats it on a staged file that takes the output's place at the end. WriteAdded
 * does the job both times: it goes through the checks that can refuse the package before
 * LibraryWriter changes a table, and commits last. Helpers answer false and leave the reason in an
 * error string, which becomes the one line RunAdd prints with its exit status.
 */
#include "AddCommand.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "DllChoice.h"
#include "DllImage.h"
#include "LinksFile.h"
#include "PackageEditor.h"
#include "Recipe.h"
#include "SequencePlacement.h"
#include "StagedFile.h"
#include "module/HiddenProperties.h"
#include "module/LinkListWriter.h"
#include "Tessaline.h"
#include "platform/posix/LibmsiText.h"
#include "platform/posix/WideText.h"
#include "tools/package/ChildProcess.h"
#include "tools/package/CustomActionKind.h"
#include "tools/package/LocalFile.h"
#include "tools/package/StandardTables.h"

namespace tessaline {
namespace {

using standin::FromUtf8;
using standin::ToUtf8;

// These are exit statuses as well as WriteAdded's answers: RunAdd hands them on unchanged. A
// package that cannot be read gives kExitBadUsage instead.
constexpr int kWritten = 0;
constexpr int kRefused = 1;

// Refuses a value the package cannot store, naming its line and column.
bool CheckStorable(const std::vector<LinkDeclaration>& links, std::string& error) {
    for (const LinkDeclaration& link : links) {
        // Pointers spare copying the texts; the names beside them go into the message. The check
        // stops at the first value that does not fit, so a file with several is refused for one at
        // a time.
        const std::pair<const char*, const std::wstring*> values[] = {
            {"Id", &link.id},
            {"Symlink", &link.symlink},
            {"Target", &link.target},
            {"Condition", &link.condition},
            {"ReTarget", &link.reTarget},
            {"Exclude", &link.exclude}};
        for (const auto& value : values) {
            if (!standin::UnstorableText(ToUtf8(*value.second)).empty()) {
                error = "line " + std::to_string(link.line) + ": the " + value.first + " of '" +
                        ToUtf8(link.id) +
                        "' holds a character the package's code page (Windows-1252) cannot "
                        "store";
                return false;
            }
        }
    }
    return true;
}

// The DLL the package is to carry: the file --dll names; else the DLL of
// the package's platform beside this command, unless the package carries
// Tessaline's DLL already and this one is not newer: then that one stays.
struct ChosenDll {
    std::string path;  // the file to add; empty when the package's own stays
    std::string said;  // what the report says of it
};

// The first DLL for `platform` that DllCandidates finds; empty for none.
std::string FindOwnDll(PackagePlatform platform, const std::string& commandDirectory) {
    for (const std::string& candidate : DllCandidates(platform, commandDirectory)) {
        std::error_code error;
        // Links are resolved so that the report names the real file. The overload with an error
        // code keeps a missing candidate from throwing; the loop then simply tries the next one.
        const std::filesystem::path resolved =
            std::filesystem::canonical(package::LocalPath(candidate), error);
        if (package::IsRegularFile(candidate) && !error)
            return resolved.u8string();
    }
    return std::string();
}

// Warns on `err` when the DLL at `label` does not fit the package.
void WarnOfMachine(const DllImage& image, PackagePlatform platform, const std::string& label,
                   std::ostream& err) {
    // Warnings only: the DLL is added all the same. The cases are tried in order, so a file that
    // is no DLL gets the first warning and not a second about its machine. With an unknown
    // platform only that first warning can appear, since the other two ask for a 32-bit or a
    // 64-bit package.
    const std::string warning = "tessaline add: warning: " + label + " ";
    if (image.machine == DllMachine::NotADll)
        err << warning << "is not a Windows DLL; it is added as it is\n";
    else if (platform == PackagePlatform::X86 && image.machine != DllMachine::X86)
        err << warning
            << "is not a 32-bit DLL, and the package is a 32-bit one: 32-bit Windows cannot "
               "load it\n";
    else if (platform == PackagePlatform::X64 && image.machine == DllMachine::X86)
        err << warning
            << "is a 32-bit DLL in a 64-bit package: it sees the file-system redirection of "
               "32-bit processes (System32 reads as SysWOW64)\n";
}

// Decides in this order: the file --dll names; the package's own DLL, unless the one beside the
// command is newer; the one beside the command; else a refusal. `chosen` is set whenever the
// answer is true, and an empty path in it tells LibraryWriter to leave the Binary row alone.
bool ChooseDll(PackageEditor& editor, const Options& options, const std::string& commandDirectory,
               ChosenDll& chosen, std::ostream& err, std::string& error) {
    const std::wstring summaryTemplate = editor.Template();
    const PackagePlatform platform = PlatformOfTemplate(summaryTemplate);
    if (!options.dll.empty()) {
        if (!package::IsRegularFile(options.dll)) {
            error = "the DLL '" + options.dll + "' does not exist";
            return false;
        }
        chosen = {options.dll, options.dll};
        WarnOfMachine(ReadDllImage(ReadFileBytes(options.dll)), platform, "'" + options.dll + "'",
                      err);
        return true;
    }
    std::string carried;
    const DllImage packages =
        editor.ReadBinary(kBinaryName, carried) ? ReadDllImage(carried) : DllImage();
    // An unknown platform is not refused yet: a package that already carries a DLL with the
    // actions can keep it, and only one without needs the platform to find a DLL.
    const std::string own = platform == PackagePlatform::Unknown
                                ? std::string()
                                : FindOwnDll(platform, commandDirectory);
    if (ExportsTheActions(packages)) {
        const DllImage ownImage = own.empty() ? DllImage() : ReadDllImage(ReadFileBytes(own));
        // Replacing takes two known versions and a strictly higher one beside the command. A
        // package with 1.2 gets 1.3; with 1.3 on both sides, or with no version on either one, the
        // package's DLL stays.
        if (ownImage.hasVersion && packages.hasVersion && packages.version < ownImage.version) {
            chosen = {own, own + " (" + VersionText(ownImage.version) +
                               ", newer than the package's " + VersionText(packages.version) + ")"};
            WarnOfMachine(ownImage, platform, "'" + own + "'", err);
        } else {
            chosen = {std::string(),
                      "the package's own, kept" +
                          (packages.hasVersion ? " (" + VersionText(packages.version) + ")"
                                               : std::string()) +
                          (own.empty() ? std::string() : ": " + own + " is not newer")};
        }
        return true;
    }
    // From here on the package has no DLL that exports the actions, and --dll was not given, so
    // one must be found for the platform.
    if (platform == PackagePlatform::Unknown) {
        error = summaryTemplate.empty()
                    ? "the package's summary information names no platform (Template): give "
                      "--dll"
                    : "the package's platform (Template '" + ToUtf8(summaryTemplate) +
                          "') has no Tessaline.dll: give --dll";
        return false;
    }
    if (own.empty()) {
        // The message names two places, so DllCandidates must give at least two for every known
        // platform.
        const std::vector<std::string> candidates = DllCandidates(platform, commandDirectory);
        error = "no Tessaline.dll for " + PlatformName(platform) + " packages at '" +
                candidates[0] + "' or '" + candidates[1] + "': run scripts/setup.sh or give --dll";
        return false;
    }
    chosen = {own, own};
    WarnOfMachine(ReadDllImage(ReadFileBytes(own)), platform, "'" + own + "'", err);
    return true;
}

// Refuses a package whose own custom actions or binaries have the names the
// recipe writes: add would replace them.
bool CheckNamesFree(PackageEditor& editor, std::string& error) {
    // A package without a CustomAction table has no action that could clash; LibraryWriter creates
    // the table later.
    if (editor.HasTable(L"CustomAction")) {
        for (const RecipeAction& action : RecipeActions()) {
            std::vector<std::vector<std::wstring>> rows;
            if (!editor.Select(L"SELECT `Type`, `Source`, `Target` FROM `CustomAction` WHERE "
                               L"`Action` = ?",
                               {SqlValue::Text(action.name)}, rows, error))
                return false;
            // A row is taken for an earlier add's when its source is Tessaline's Binary row and
            // its target is a library export. Such a row may be replaced, which lets add run again
            // on its own output; its type is not compared, only quoted in the refusal.
            if (rows.empty() || (rows[0][1] == kBinaryName && package::IsLibraryExport(rows[0][2])))
                continue;
            error = "the package has a custom action " + ToUtf8(action.name) +
                    " of its own (type " + ToUtf8(rows[0][0]) + ", source " + ToUtf8(rows[0][1]) +
                    ", target " + ToUtf8(rows[0][2]) +
                    "), which add would replace: rename that action in the package first";
            return false;
        }
    }
    // This check is needed even with --dll: ChooseDll then never looks at the package's Binary
    // row, and WriteBinary would delete a foreign one of the same name.
    std::string bytes;
    if (editor.ReadBinary(kBinaryName, bytes) && !ExportsTheActions(ReadDllImage(bytes))) {
        error = "the package has a Binary row " + ToUtf8(kBinaryName) +
                " of its own that is not Tessaline's DLL, which add would replace: rename that "
                "row in the package first";
        return false;
    }
    return true;
}

// Whether the package carries a digital signature: the stream the signing
// tools write ("\005DigitalSignature").
bool IsSigned(PackageEditor& editor) {
    std::vector<std::vector<std::wstring>> rows;
    std::string ignored;
    // The literal is split after \x05 because a hex escape takes in all the hex digits that follow
    // it, and the D of DigitalSignature is one. A query that fails counts as no signature, which
    // costs only the warning.
    return editor.Select(L"SELECT `Name` FROM `_Streams` WHERE `Name` = ?",
                         {SqlValue::Text(L"\x05"
                                         L"DigitalSignature")},
                         rows, ignored) &&
           !rows.empty();
}

// The package's sequence rows, less the recipe's own (a second add replaces
// them), and where the recipe's rows go.
bool PlaceActions(PackageEditor& editor, std::vector<SequenceEntry>& placed, std::string& error) {
    // The table is required rather than created, because the recipe's rows are placed among the
    // rows already there. WriteSequence relies on this check and does not test for the table
    // again.
    if (!editor.HasTable(L"InstallExecuteSequence")) {
        error = "the package has no InstallExecuteSequence table";
        return false;
    }
    std::vector<std::vector<std::wstring>> rows;
    if (!editor.Select(L"SELECT `Action`, `Condition`, `Sequence` FROM `InstallExecuteSequence`",
                       {}, rows, error))
        return false;
    std::vector<SequenceEntry> existing;
    for (const auto& row : rows) {
        // Leaving out the recipe's rows keeps an earlier add from influencing where the new ones
        // go. A row with an empty sequence number has no place in the order, and std::stol would
        // throw on its empty text.
        if (FindRecipeAction(row[0]) || row[2].empty())
            continue;
        existing.push_back({row[0], row[1], std::stol(row[2])});
    }
    return PlaceRecipe(existing, placed, error);
}

// Makes the changes to the open package, one method for each table. Rows of an earlier add are
// deleted or their table dropped before new ones are inserted, so writing twice does not leave
// duplicates. The first failure ends the work with its reason in `error_`; what was done until
// then is not undone here, and the caller must not commit it. The editor and the error string
// belong to the caller and must outlive the writer.
class LibraryWriter {
public:
    LibraryWriter(PackageEditor& editor, std::string& error) : editor_(editor), error_(error) {}

    // An empty `dll` keeps the package's Binary row as it is.
    bool Write(const std::vector<LinkDeclaration>& links, const std::string& dll,
               const std::vector<SequenceEntry>& placed) {
        // The && chain stops at the first step that fails, so the steps after it do not run and
        // its reason stays in the error string.
        return (dll.empty() || WriteBinary(dll)) && WriteCustomActions() && WriteSequence(placed) &&
               WriteTable(links) && WriteValidation() && WriteHiddenProperties();
    }

    // Whether MsiHiddenProperties was given the link list's properties.
    bool HidLinkList() const { return hidLinkList_; }

private:
    bool Run(const std::wstring& sql, const std::vector<SqlValue>& values = {}) {
        return editor_.Run(sql, values, error_);
    }

    // The value is bound as a parameter, while the table and column names are passed as plain
    // names.
    bool Delete(const std::wstring& table, const std::wstring& column, const std::wstring& value) {
        return editor_.DeleteRows(table, column, SqlValue::Text(value), error_);
    }

    // The test comes first because CREATE TABLE fails on a table that exists; one the package has
    // already is used with the columns it has.
    bool CreateIfMissing(const package::TableDeclaration& table) {
        return editor_.HasTable(unicode::Utf8ToWide(table.name)) ||
               Run(unicode::Utf8ToWide(package::CreateTableSql(table)));
    }

    // `dll` must name a file: Write skips this step when the path is empty. The old row goes
    // first, as a second row with the same name would break the table's key.
    bool WriteBinary(const std::string& dll) {
        return CreateIfMissing(package::kBinaryTable) && Delete(L"Binary", L"Name", kBinaryName) &&
               Run(L"INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)",
                   {SqlValue::Text(kBinaryName), SqlValue::StreamFromFile(dll)});
    }

    bool WriteCustomActions() {
        if (!CreateIfMissing(package::kCustomActionTable))
            return false;
        for (const RecipeAction& action : RecipeActions()) {
            // Each action of the recipe points at the same Binary row and differs in its type and
            // entry point. CheckNamesFree has made sure that a row deleted here is not the
            // package's own.
            if (!Delete(L"CustomAction", L"Action", action.name) ||
                !Run(L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) "
                     L"VALUES (?, ?, ?, ?)",
                     {SqlValue::Text(action.name), SqlValue::Integer(action.type),
                      SqlValue::Text(kBinaryName), SqlValue::Text(action.entryPoint)}))
                return false;
        }
        return true;
    }

    bool WriteSequence(const std::vector<SequenceEntry>& placed) {
        for (const SequenceEntry& row : placed) {
            // An empty condition is stored as null, not as empty text.
            if (!Delete(L"InstallExecuteSequence", L"Action", row.action) ||
                !Run(L"INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, "
                     L"`Sequence`) VALUES (?, ?, ?)",
                     {SqlValue::Text(row.action), SqlValue::TextOrNull(row.condition),
                      SqlValue::Integer(static_cast<int>(row.sequence))}))
                return false;
        }
        return true;
    }

    // The link table is dropped and made anew, so the package ends up with exactly the given
    // links: a link of an earlier add that is no longer in the links file disappears. With no
    // links the table is still created, empty.
    bool WriteTable(const std::vector<LinkDeclaration>& links) {
        if ((editor_.HasTable(kTableName) &&
             !Run(L"DROP TABLE `" + std::wstring(kTableName) + L"`")) ||
            !Run(unicode::Utf8ToWide(CreateLinkTableSql())))
            return false;
        // One marker for each column, so three columns would give "?, ?, ?". The six values bound
        // below must match TableColumns in number and order; a new column needs a new value there.
        std::string markers;
        for (size_t i = 0; i < TableColumns().size(); ++i)
            markers += i ? ", ?" : "?";
        const std::wstring insert = unicode::Utf8ToWide(InsertLinkRowSql(markers));
        for (const LinkDeclaration& link : links) {
            // The declaration holds ReTarget as text and the table holds a number or null. Text
            // that is not a number must have been turned away before this point, because std::stoi
            // throws on it.
            const SqlValue reTarget = link.reTarget.empty()
                                          ? SqlValue::Null()
                                          : SqlValue::Integer(std::stoi(ToUtf8(link.reTarget)));
            if (!Run(insert, {SqlValue::Text(link.id), SqlValue::Text(link.symlink),
                              SqlValue::Text(link.target), SqlValue::TextOrNull(link.condition),
                              reTarget, SqlValue::TextOrNull(link.exclude)}))
                return false;
        }
        return true;
    }

    bool WriteValidation() {
        // The delete goes by table name and so clears the rows of all columns at once, including
        // any column an earlier add described and this one no longer has.
        if (!CreateIfMissing(package::kValidationTable) ||
            !Delete(L"_Validation", L"Table", kTableName))
            return false;
        for (const TableColumn& column : TableColumns()) {
            if (!Run(L"INSERT INTO `_Validation` (`Table`, `Column`, `Nullable`, `Category`, "
                     L"`Description`) VALUES (?, ?, ?, ?, ?)",
                     {SqlValue::Text(kTableName), SqlValue::Text(column.name),
                      SqlValue::Text(column.nullable ? L"Y" : L"N"),
                      SqlValue::Text(column.category), SqlValue::Text(column.description)}))
                return false;
        }
        return true;
    }

    // A package that hides properties hides the seven that carry the link
    // list too: the list holds the hidden values its links use, and the
    // installer logs those properties' values unless they are hidden.
    bool WriteHiddenProperties() {
        // Without a Property table the package hides nothing, so there is nothing to extend, and
        // that counts as success.
        if (!editor_.HasTable(L"Property"))
            return true;
        std::vector<std::vector<std::wstring>> rows;
        if (!editor_.Select(L"SELECT `Value` FROM `Property` WHERE `Property` = ?",
                            {SqlValue::Text(kHiddenProperties)}, rows, error_))
            return false;
        // An absent or empty list is left as it is. Past this point the value has at least one
        // character, which value.back() below needs.
        if (rows.empty() || rows[0][0].empty())
            return true;
        const std::vector<std::wstring> names = actions::HiddenPropertyNames(rows[0][0]);
        std::wstring value = rows[0][0];
        for (const wchar_t* name : actions::PublishedProperties()) {
            // Names already in the list are skipped, so a second add changes nothing here and does
            // not report the property again.
            if (std::find(names.begin(), names.end(), name) != names.end())
                continue;
            // A separator is added only where one is missing: "A" and "A;" both become "A;"
            // followed by the new name.
            if (value.back() != L';')
                value += L';';
            value += name;
            hidLinkList_ = true;
        }
        // The row is updated only when a name was added; it exists then, because the query above
        // returned it.
        return !hidLinkList_ || Run(L"UPDATE `Property` SET `Value` = ? WHERE `Property` = ?",
                                    {SqlValue::Text(value), SqlValue::Text(kHiddenProperties)});
    }

    static constexpr const wchar_t* kHiddenProperties = L"MsiHiddenProperties";

    PackageEditor& editor_;
    std::string& error_;
    bool hidLinkList_ = false;
};

// The status defaults to kRefused; RunAdd passes another one for a package that cannot be read.
int Refuse(std::ostream& err, const std::string& line, int status = kRefused) {
    err << "tessaline add: " << line << '\n';
    return status;
}

// `dll` is the wording ChooseDll prepared, not always a path: for a DLL that stays it says that
// the package's own was kept.
void Report(std::ostream& out, const std::string& output, const std::string& dll, size_t links,
            const std::vector<SequenceEntry>& placed, bool hidLinkList) {
    out << "Added Tessaline to " << output << ":\n"
        << "  Binary " << ToUtf8(kBinaryName) << ": " << dll << "\n"
        << "  CustomAction:";
    for (const RecipeAction& action : RecipeActions())
        out << ' ' << ToUtf8(action.name);
    out << "\n  InstallExecuteSequence:";
    for (const SequenceEntry& row : placed)
        out << ' ' << ToUtf8(row.action) << '=' << row.sequence;
    out << "\n  Tessaline: " << links << (links == 1 ? " link" : " links")
        << ", with the table's _Validation rows\n";
    if (hidLinkList)
        out << "  Property MsiHiddenProperties: the seven link list properties added\n";
    out << "Next: tessaline check " << output << "\n";
}

// What add wrote, for its report.
struct Added {
    ChosenDll dll;
    std::vector<SequenceEntry> placed;
    bool hidLinkList = false;  // MsiHiddenProperties was given the link list's properties
};

// Reads the package, adds the library's pieces and writes the whole package
// to `written`. Answers kWritten, or the exit status with `line`, the one
// line that says why not.
int WriteAdded(const Options& options, const std::string& commandDirectory,
               const std::vector<LinkDeclaration>& links, const std::string& written,
               std::ostream& err, Added& added, std::string& line) {
    std::string error;
    std::unique_ptr<PackageEditor> editor = PackageEditor::Open(options.package, written, error);
    if (!editor) {
        line = "cannot read package '" + options.package + "': " + error;
        return kExitBadUsage;
    }
    // The order matters: names are checked first, so ChooseDll can take a Binary row under
    // Tessaline's name for Tessaline's DLL. Nothing has been written to the tables yet when one of
    // these refuses.
    if (!CheckNamesFree(*editor, error) ||
        !ChooseDll(*editor, options, commandDirectory, added.dll, err, error) ||
        !PlaceActions(*editor, added.placed, error)) {
        line = options.package + ": " + error;
        return kRefused;
    }
    // Used in messages only. The bytes go to `written`, which is the staged file or the
    // rehearsal's copy, and the user should read the name they gave.
    const std::string output = options.output.empty() ? options.package : options.output;
    if (IsSigned(*editor))
        err << "tessaline add: warning: " << options.package
            << " is signed, and the change breaks its signature: sign " << output
            << " again (osslsigncode sign ... -in " << output
            << " -out SIGNED.msi; the authors' guide, \"Signing the DLL and the package\")\n";
    LibraryWriter writer(*editor, error);
    // Commit is reached only when each table was written. The writer and Commit share `error`, so
    // the line gives the reason of whichever failed.
    if (!writer.Write(links, added.dll.path, added.placed) || !editor->Commit(error)) {
        line = "cannot write '" + output + "': " + error;
        return kRefused;
    }
    added.hidLinkList = writer.HidLinkList();
    return kWritten;
}

// The whole of WriteAdded, tried first in a child process on a copy that
// goes: a package that crashes libmsi while it is read or written. False
// with `why` then.
bool SurvivesTheWriting(const Options& options, const std::string& commandDirectory,
                        const std::vector<LinkDeclaration>& links, std::string& why) {
    const package::ScratchFolder scratch("tessaline-add");
    if (scratch.Path().empty())
        return true;  // nowhere to try: go on unguarded
    const bool survived = package::SurvivesInChild(
        [&] {
            // A stream without a buffer drops what is written to it, so the warnings do not appear
            // once for the rehearsal and again for the real pass.
            std::ostream nowhere(nullptr);
            Added added;
            std::string line;
            // The status is ignored on purpose: a refusal is not a crash, and the real pass meets
            // the same refusal and reports it. Only the child's failure to survive counts here.
            WriteAdded(options, commandDirectory, links, scratch.Path() + "/package.msi", nowhere,
                       added, line);
        },
        why);
    return survived;
}

}  // namespace

int RunAdd(const Options& options, const std::string& commandDirectory, std::ostream& out,
           std::ostream& err) {
    std::vector<LinkDeclaration> links;
    std::string error;
    std::vector<std::string> notes;
    // Notes are collected now and printed after the package is in place, so a refused run does not
    // show them.
    if (!ReadLinksFile(options.links, links, error, &notes) || !CheckStorable(links, error))
        return Refuse(err, options.links + ": " + error);
    // The rehearsal comes before the staged file is made, so a package that brings the child down
    // is refused with nothing begun beside the output.
    if (!SurvivesTheWriting(options, commandDirectory, links, error))
        return Refuse(err, "cannot read package '" + options.package + "': damaged: " + error,
                      kExitBadUsage);

    // Without an output path the package itself is replaced: the job reads it and writes the
    // staged file, which then takes its name.
    const std::string output = options.output.empty() ? options.package : options.output;
    StagedFile staged;
    if (!staged.Create(output, error))
        return Refuse(err, "cannot write a file beside '" + output + "': " + error);
    Added added;
    std::string line;
    {
        const int status =
            WriteAdded(options, commandDirectory, links, staged.Path(), err, added, line);
        // The status is passed on as it came, so an unreadable package and a refused one keep
        // different exit codes.
        if (status != kWritten)
            return Refuse(err, line, status);
    }  // libmsi has let go of the staged file
    // This must follow the successful commit and the closing of the editor. Putting the file in
    // place earlier could leave an incomplete package under the output's name.
    if (!staged.PutInPlace(error))
        return Refuse(err, "cannot replace '" + output + "': " + error);
    for (const std::string& note : notes)
        err << "tessaline add: note: " << options.links << ": " << note << '\n';
    Report(out, output, added.dll.said, links.size(), added.placed, added.hidLinkList);
    return kWritten;
}

}  // namespace tessaline
