// The tables that say which files a package lays out and where: File,
// Component, Media, CreateFolder and RemoveFile. Each is empty when the
// package has no such table.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace package {

struct FileRow {
    std::wstring file;  // key; also the file's name inside its cabinet
    std::wstring component;
    std::wstring fileName;  // "short|long" or one name
    std::wstring size;      // as the table holds it
    long attributes = 0;
    long sequence = 0;  // places the file on a medium
};

struct ComponentRow {
    std::wstring component;
    std::wstring directory;  // Directory_
    std::wstring condition;  // empty: none
};

struct MediaRow {
    long diskId = 0;
    long lastSequence = 0;  // the medium holds files up to this sequence number
    std::wstring cabinet;   // "#name": a stream of the package; else a file beside it; empty: none
};

struct CreateFolderRow {
    std::wstring directory;
    std::wstring component;
};

struct RemoveFileRow {
    std::wstring key;
    std::wstring component;
    std::wstring fileName;     // may hold * and ?; empty: the folder itself
    std::wstring dirProperty;  // names the property that holds the folder
    long installMode = 0;      // 1 on installation, 2 on removal, 3 on both
};

// File attribute bits that decide where a file's bits come from.
constexpr long kFileNotCompressed = 0x2000;
constexpr long kFileCompressed = 0x4000;

struct PackageFileTables {
    std::vector<FileRow> files;
    std::vector<ComponentRow> components;
    std::vector<MediaRow> media;  // by LastSequence, lowest first
    std::vector<CreateFolderRow> createFolders;
    std::vector<RemoveFileRow> removeFiles;
};

PackageFileTables ReadPackageFileTables(MSIHANDLE database);

// The medium that holds the file of sequence number `sequence`: the first of
// `media` (sorted) whose LastSequence is not below it; null when none is.
const MediaRow* MediumOf(const std::vector<MediaRow>& media, long sequence);

}  // namespace package
