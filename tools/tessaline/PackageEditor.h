// A package opened for change: statements change it in memory and Commit
// writes the whole package, changed, to another file. Two backends, chosen
// by the build: libmsi on Linux, msi.dll on Windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tessaline {

// A value for a "?" marker of a statement.
struct SqlValue {
    enum class Kind { Text, Integer, Null, StreamFromFile };
    Kind kind = Kind::Null;
    std::wstring text;
    int integer = 0;
    std::string file;

    static SqlValue Text(std::wstring text);
    // Empty text stores null, as the installer stores an empty string.
    static SqlValue TextOrNull(std::wstring text);
    static SqlValue Integer(int value);
    static SqlValue Null();
    static SqlValue StreamFromFile(std::string path);
};

class PackageEditor {
public:
    // Opens the package at `path`; Commit writes to `outputPath`, which must
    // differ from `path`. Null and `error` set when `path` is no package.
    static std::unique_ptr<PackageEditor> Open(const std::string& path,
                                               const std::string& outputPath, std::string& error);
    ~PackageEditor();
    PackageEditor(const PackageEditor&) = delete;
    PackageEditor& operator=(const PackageEditor&) = delete;

    bool HasTable(const std::wstring& table);
    // The summary information's Template ("Intel;1033"); empty without one.
    std::wstring Template();
    // The data of the Binary row `name`; false when there is none.
    bool ReadBinary(const std::wstring& name, std::string& bytes);

    // Runs `sql`, its "?" markers filled from `values` in order. False and
    // `error` set when the database engine refuses it, or when a text holds a character
    // the package cannot store.
    bool Run(const std::wstring& sql, const std::vector<SqlValue>& values, std::string& error);
    // Deletes every row of `table` whose `column` holds `value`.
    bool DeleteRows(const std::wstring& table, const std::wstring& column, const SqlValue& value,
                    std::string& error);
    // Runs a SELECT and answers its rows as text (null as empty).
    bool Select(const std::wstring& sql, const std::vector<SqlValue>& values,
                std::vector<std::vector<std::wstring>>& rows, std::string& error);

    // Writes the package to the output path.
    bool Commit(std::string& error);

private:
    struct Database;  // the backend's open package
    explicit PackageEditor(Database* database);

    std::unique_ptr<Database> database_;
};

}  // namespace tessaline
