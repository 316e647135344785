// What the package editor is the same on both backends (PackageEditorLibmsi.cpp,
// PackageEditorMsiDll.cpp).
#include "PackageEditor.h"

namespace tessaline {

SqlValue SqlValue::Text(std::wstring text) {
    SqlValue value;
    value.kind = Kind::Text;
    value.text = std::move(text);
    return value;
}

SqlValue SqlValue::TextOrNull(std::wstring text) {
    return text.empty() ? Null() : Text(std::move(text));
}

SqlValue SqlValue::Integer(int integer) {
    SqlValue value;
    value.kind = Kind::Integer;
    value.integer = integer;
    return value;
}

SqlValue SqlValue::Null() {
    return SqlValue();
}

SqlValue SqlValue::StreamFromFile(std::string path) {
    SqlValue value;
    value.kind = Kind::StreamFromFile;
    value.file = std::move(path);
    return value;
}

bool PackageEditor::DeleteRows(const std::wstring& table, const std::wstring& column,
                               const SqlValue& value, std::string& error) {
    // libmsi's DELETE passes over the row after each one it deletes, so one
    // statement removes only every other match: repeat it until none is left.
    const std::wstring where = L" FROM `" + table + L"` WHERE `" + column + L"` = ?";
    for (;;) {
        std::vector<std::vector<std::wstring>> rows;
        if (!Run(L"DELETE" + where, {value}, error) ||
            !Select(L"SELECT `" + column + L"`" + where, {value}, rows, error))
            return false;
        if (rows.empty())
            return true;
    }
}

}  // namespace tessaline
