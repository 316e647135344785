/*
 * Loads package tables into typed rows and finds the medium that a file belongs to.
 * ReadPackageFileTables runs one query after another into a single buffer of text rows, then
 * copies the fields into structs by column position. The media end up sorted, and MediumOf depends
 * on that order when it is given them.
 */
#include "PackageFileTables.h"

#include <algorithm>
#include <cwchar>

#include "PackageQuery.h"

namespace package {
namespace {

// A column that holds a number; 0 when it is null or not a number.
long Number(const Row& row, size_t index) {
    // wcstol stops at the first character it cannot use, so `end` must have reached the
    // terminator: "12" gives 12, "12a" gives 0. A number too large for a long is clamped to the
    // type's limit, not turned into 0.
    const std::wstring text = Field(row, index);
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    return text.empty() || *end != L'\0' ? 0 : value;
}

// Each enumerator is the 0-based position of its column in the SELECT below it, so the two lists
// must change together: `FileSize` is the fourth column and kFileSize is 3.
enum FileColumn { kFileKey, kFileComponent, kFileName, kFileSize, kFileAttributes, kFileSequence };
const wchar_t* const kFileQuery =
    L"SELECT `File`, `Component_`, `FileName`, `FileSize`, `Attributes`, `Sequence` FROM `File`";

enum ComponentColumn { kComponentKey, kComponentDirectory, kComponentCondition };
const wchar_t* const kComponentQuery =
    L"SELECT `Component`, `Directory_`, `Condition` FROM `Component`";

enum MediaColumn { kMediaDiskId, kMediaLastSequence, kMediaCabinet };
const wchar_t* const kMediaQuery = L"SELECT `DiskId`, `LastSequence`, `Cabinet` FROM `Media`";

enum CreateFolderColumn { kCreateFolderDirectory, kCreateFolderComponent };
const wchar_t* const kCreateFolderQuery = L"SELECT `Directory_`, `Component_` FROM `CreateFolder`";

enum RemoveFileColumn {
    kRemoveFileKey,
    kRemoveFileComponent,
    kRemoveFileName,
    kRemoveFileDirProperty,
    kRemoveFileInstallMode
};
const wchar_t* const kRemoveFileQuery =
    L"SELECT `FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode` FROM `RemoveFile`";

}  // namespace

PackageFileTables ReadPackageFileTables(MSIHANDLE database) {
    PackageFileTables tables;
    std::vector<Row> rows;
    // The result is not checked: a query that cannot be opened adds no rows, and the vector stays
    // empty.
    ReadRows(database, kFileQuery, rows);
    for (const Row& row : rows)
        tables.files.push_back({Field(row, kFileKey), Field(row, kFileComponent),
                                Field(row, kFileName), Field(row, kFileSize),
                                Number(row, kFileAttributes), Number(row, kFileSequence)});
    // ReadRows appends, so without this the File rows would be read again as components.
    rows.clear();
    ReadRows(database, kComponentQuery, rows);
    for (const Row& row : rows)
        tables.components.push_back({Field(row, kComponentKey), Field(row, kComponentDirectory),
                                     Field(row, kComponentCondition)});
    rows.clear();
    ReadRows(database, kMediaQuery, rows);
    for (const Row& row : rows)
        tables.media.push_back({Number(row, kMediaDiskId), Number(row, kMediaLastSequence),
                                Field(row, kMediaCabinet)});
    // A stable sort keeps media of equal LastSequence in the order the query gave them, and
    // MediumOf then picks the first of them.
    std::stable_sort(
        tables.media.begin(), tables.media.end(),
        [](const MediaRow& a, const MediaRow& b) { return a.lastSequence < b.lastSequence; });
    rows.clear();
    ReadRows(database, kCreateFolderQuery, rows);
    for (const Row& row : rows)
        tables.createFolders.push_back(
            {Field(row, kCreateFolderDirectory), Field(row, kCreateFolderComponent)});
    rows.clear();
    ReadRows(database, kRemoveFileQuery, rows);
    for (const Row& row : rows)
        tables.removeFiles.push_back({Field(row, kRemoveFileKey), Field(row, kRemoveFileComponent),
                                      Field(row, kRemoveFileName),
                                      Field(row, kRemoveFileDirProperty),
                                      Number(row, kRemoveFileInstallMode)});
    return tables;
}

// With LastSequence 5 and 12, sequence 5 gives the first medium, 6 the second and 13 null. The
// pointer leads into `media`, so it holds only while that vector lives unchanged.
const MediaRow* MediumOf(const std::vector<MediaRow>& media, long sequence) {
    for (const MediaRow& medium : media)
        if (medium.lastSequence >= sequence)
            return &medium;
    return nullptr;
}

}  // namespace package
