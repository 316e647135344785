/*
 * Gathers the property names a link row depends on by running the formatter and the condition
 * lexer over its text, so the names found follow the same syntax rules as those two.
 */
#include "RowReferences.h"

#include "platform/posix/ConditionLexer.h"
#include "platform/posix/FormatAndCondition.h"

namespace tessaline {
namespace {

// The names a path looks up as properties, read by formatting it with every
// property unset.
void AddPathReferences(const std::wstring& path, std::set<std::wstring>& names) {
    const standin::PropertyLookup record = [&names](const std::wstring& name, std::wstring&) {
        if (!standin::IsCostedReference(name))
            names.insert(name);
        // False reports the property as unset; the formatted text is dropped, since only the names
        // asked for matter.
        return false;
    };
    standin::FormatTemplate(path, {}, &record);
}

}  // namespace

RowReferences ReferencesOf(const LinkTableRow& row) {
    RowReferences references;
    AddPathReferences(row.symlink, references.inPaths);
    AddPathReferences(row.target, references.inPaths);
    standin::ConditionLexer lexer(row.condition);
    for (;;) {
        const standin::Token token = lexer.Next();
        // A lexing error ends the walk quietly, and names read before it stay in the set.
        if (token.kind == standin::TokenKind::End || token.kind == standin::TokenKind::Error)
            break;
        if (token.kind == standin::TokenKind::Value &&
            token.source == standin::Token::Source::Property)
            references.inCondition.insert(token.text);
    }
    return references;
}

}  // namespace tessaline
