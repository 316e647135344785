// The installer's standard tables as our tools and their tests create them,
// each declared once: the column list CREATE TABLE takes, primary key
// included. Header-only, for the benchmarks and tests that make packages
// without linking the tools.
#pragma once

#include <string>

namespace package {

// `columns` holds the text between the parentheses of CREATE TABLE: the columns, then the PRIMARY
// KEY clause with no comma before it. A column without NOT NULL may be null. `name` is bare;
// CreateTableSql adds the backquotes.
struct TableDeclaration {
    const char* name;
    const char* columns;
};

inline constexpr TableDeclaration kPropertyTable = {
    "Property", "`Property` CHAR(72) NOT NULL, `Value` LONGCHAR NOT NULL PRIMARY KEY `Property`"};
// Neighbouring literals join with nothing between them, so a piece that is continued ends with its
// own space. Directory_Parent may be null because a root directory has no parent.
inline constexpr TableDeclaration kDirectoryTable = {
    "Directory",
    "`Directory` CHAR(72) NOT NULL, `Directory_Parent` CHAR(72), `DefaultDir` CHAR(255) NOT NULL "
    "PRIMARY KEY `Directory`"};
// The key is the action, so an action can stand in the sequence once.
inline constexpr TableDeclaration kInstallExecuteSequenceTable = {
    "InstallExecuteSequence",
    "`Action` CHAR(72) NOT NULL, `Condition` CHAR(255), `Sequence` SHORT PRIMARY KEY `Action`"};
inline constexpr TableDeclaration kCustomActionTable = {
    "CustomAction",
    "`Action` CHAR(72) NOT NULL, `Type` SHORT NOT NULL, `Source` CHAR(72), `Target` CHAR(255), "
    "`ExtendedType` LONG PRIMARY KEY `Action`"};
inline constexpr TableDeclaration kBinaryTable = {
    "Binary", "`Name` CHAR(72) NOT NULL, `Data` OBJECT NOT NULL PRIMARY KEY `Name`"};
// The key needs both columns, since a table has a row here for each of its columns.
inline constexpr TableDeclaration kValidationTable = {
    "_Validation",
    "`Table` CHAR(32) NOT NULL, `Column` CHAR(32) NOT NULL, `Nullable` CHAR(4) NOT NULL, "
    "`MinValue` LONG, `MaxValue` LONG, `KeyTable` CHAR(255), `KeyColumn` SHORT, `Category` "
    "CHAR(32), `Set` CHAR(255), `Description` CHAR(255) PRIMARY KEY `Table`, `Column`"};
inline constexpr TableDeclaration kComponentTable = {
    "Component",
    "`Component` CHAR(72) NOT NULL, `ComponentId` CHAR(38), `Directory_` CHAR(72) NOT NULL, "
    "`Attributes` SHORT NOT NULL, `Condition` CHAR(255), `KeyPath` CHAR(72) PRIMARY KEY "
    "`Component`"};
inline constexpr TableDeclaration kFileTable = {
    "File",
    "`File` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, `FileName` CHAR(255) NOT NULL, "
    "`FileSize` LONG NOT NULL, `Version` CHAR(72), `Language` CHAR(20), `Attributes` SHORT, "
    "`Sequence` LONG NOT NULL PRIMARY KEY `File`"};
inline constexpr TableDeclaration kMediaTable = {
    "Media",
    "`DiskId` SHORT NOT NULL, `LastSequence` LONG NOT NULL, `DiskPrompt` CHAR(64), `Cabinet` "
    "CHAR(255), `VolumeLabel` CHAR(32), `Source` CHAR(72) PRIMARY KEY `DiskId`"};
// The key is the pair, so one folder may be listed for several components and one component for
// several folders.
inline constexpr TableDeclaration kCreateFolderTable = {
    "CreateFolder",
    "`Directory_` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Directory_`, "
    "`Component_`"};
inline constexpr TableDeclaration kRemoveFileTable = {
    "RemoveFile",
    "`FileKey` CHAR(72) NOT NULL, `Component_` CHAR(72) NOT NULL, `FileName` CHAR(255), "
    "`DirProperty` CHAR(72) NOT NULL, `InstallMode` SHORT NOT NULL PRIMARY KEY `FileKey`"};

// Puts both strings in as they are, without escaping, so they have to be valid SQL already.
// kBinaryTable gives CREATE TABLE `Binary` (`Name` CHAR(72) NOT NULL, `Data` OBJECT NOT NULL
// PRIMARY KEY `Name`).
inline std::string CreateTableSql(const TableDeclaration& table) {
    return std::string("CREATE TABLE `") + table.name + "` (" + table.columns + ")";
}

}  // namespace package
