/*
 * Compares two conditions by lexing both in step, one token from each per round, until a pair
 * differs or both end.
 */
#include "SameCondition.h"

#include "platform/posix/ConditionLexer.h"

namespace tessaline {

bool SameCondition(const std::wstring& a, const std::wstring& b) {
    standin::ConditionLexer left(a), right(b);
    for (;;) {
        const standin::Token x = left.Next(), y = right.Next();
        if (x.kind != y.kind || x.text != y.text || x.comparator != y.comparator ||
            x.ignoreCase != y.ignoreCase || x.source != y.source || x.integer != y.integer)
            return false;
        // Both kinds are equal here, so two texts that fail alike still answer false.
        if (x.kind == standin::TokenKind::End || x.kind == standin::TokenKind::Error)
            return x.kind == standin::TokenKind::End;
    }
}

}  // namespace tessaline
