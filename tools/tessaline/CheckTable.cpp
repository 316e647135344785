/*
 * Compares the Tessaline table in the package with the column list of the recipe, then compares
 * the package's _Validation rows with the table. The first comparison decides the return value,
 * while the second only adds findings. The schema is read once and handed on, so both work from
 * the columns the package really has.
 */
#include "CheckTable.h"

#include <map>

#include "Recipe.h"
#include "tools/package/PackageQuery.h"
#include "tools/package/TableSchema.h"

namespace tessaline {
namespace {

const wchar_t* const kValidation = L"_Validation";

struct ValidationRow {
    std::wstring nullable;
    std::wstring category;
};

void CheckValidation(const PackageView& package, const std::vector<package::ColumnSchema>& schema,
                     Findings& findings) {
    // A failed read is reported as one missing table, and the early return keeps it from being
    // repeated for each column.
    std::vector<package::Row> rows;
    if (!package::ReadRows(package.database,
                           L"SELECT `Column`, `Nullable`, `Category` FROM `_Validation` WHERE "
                           L"`Table` = 'Tessaline'",
                           rows)) {
        findings.Error("TSL023", kValidation, L"",
                       L"the package has no _Validation table: validators reject the custom "
                       L"table Tessaline",
                       L"run tessaline add, which writes the table's _Validation rows");
        return;
    }
    // Keyed by column name, so the loop below can look up each column of the real schema. A column
    // absent from the table itself is therefore not reported here as well.
    std::map<std::wstring, ValidationRow> validation;
    for (const package::Row& row : rows)
        validation[package::Field(row, 0)] = {package::Field(row, 1), package::Field(row, 2)};

    for (const package::ColumnSchema& column : schema) {
        // _Validation is keyed by table and column together, hence a key such as Tessaline/Target.
        const std::wstring key = L"Tessaline/" + column.name;
        const auto found = validation.find(column.name);
        if (found == validation.end()) {
            findings.Error("TSL023", kValidation, key,
                           L"_Validation has no row for the column Tessaline." + column.name +
                               L": validators reject the table",
                           L"run tessaline add, or add the row (Table Tessaline, Column " +
                               column.name + L", Nullable " + (column.nullable ? L"Y" : L"N") +
                               L")");
            continue;
        }
        const std::wstring nullable = column.nullable ? L"Y" : L"N";
        // Nullability is measured against the column as the package declares it, not against the
        // recipe: a nullable column marked N is warned about with the advice to set Y.
        if (found->second.nullable != nullable)
            findings.Warning("TSL024", kValidation, key,
                             L"_Validation says Nullable " + found->second.nullable +
                                 L" for Tessaline." + column.name + L", whose column is " +
                                 (column.nullable ? L"nullable" : L"not nullable"),
                             L"set Nullable to " + nullable);
        // The expected category comes from the recipe, so a column the recipe does not know gets
        // only the nullability check. An empty category is accepted.
        for (const TableColumn& recipe : TableColumns()) {
            if (column.name == recipe.name && !found->second.category.empty() &&
                found->second.category != recipe.category)
                findings.Warning("TSL024", kValidation, key,
                                 L"_Validation gives Tessaline." + column.name + L" the category " +
                                     found->second.category + L"; its values are " +
                                     recipe.category,
                                 L"set Category to " + std::wstring(recipe.category));
        }
    }
}

}  // namespace

// Returns false for a missing table or a missing non-key column. A column of the wrong type is an
// error too, but leaves the result true, so the two must not be confused when adding checks.
bool CheckTableDefinition(const PackageView& package, Findings& findings) {
    const std::vector<package::ColumnSchema> schema =
        package::ReadTableSchema(package.database, kTableName);
    if (schema.empty()) {
        findings.Error("TSL020", kTableName, L"",
                       L"the package has no Tessaline table: ScanTable schedules nothing",
                       L"run tessaline add with your LINKS.csv");
        return false;
    }
    bool readable = true;
    for (const TableColumn& recipe : TableColumns()) {
        if (recipe.key)
            continue;  // the key is the author's: ScanTable never reads it
        // Stays null when no schema column has the recipe's name; otherwise it points into schema,
        // which outlives the loop.
        const package::ColumnSchema* column = nullptr;
        for (const package::ColumnSchema& each : schema)
            if (each.name == recipe.name)
                column = &each;
        if (!column) {
            findings.Error("TSL021", kTableName, L"",
                           L"the Tessaline table has no column " + std::wstring(recipe.name) +
                               L": ScanTable's query fails and nothing is scheduled",
                           L"add the column " + std::wstring(recipe.name) +
                               L" (tessaline add writes the whole table)");
            readable = false;
        } else if (!recipe.integer && !column->text) {
            findings.Error("TSL022", kTableName, L"",
                           L"the column Tessaline." + column->name + L" is " +
                               package::IdtType(*column) + L", not text: it cannot hold " +
                               recipe.category + L" values",
                           L"declare it as " + std::wstring(recipe.nullable ? L"S0" : L"s0"));
        }
    }
    // Runs even when a column is missing, so one run shows the definition's problems together.
    CheckValidation(package, schema, findings);
    return readable;
}

}  // namespace tessaline
