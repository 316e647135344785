/*
 * Gives each recipe action a sequence number directly beside its anchor. Two maps, action to
 * number and number to action, start with the package's rows and grow with each placement, so a
 * recipe action can anchor on one placed earlier. This relies on the recipe's order. The first
 * action that cannot be placed ends the work with an error.
 */
#include "SequencePlacement.h"

#include <map>

#include "Recipe.h"
#include "platform/posix/WideText.h"

namespace tessaline {
namespace {

constexpr long kLastSequence = 32767;  // a SHORT column

std::string Utf8(const std::wstring& text) {
    return standin::ToUtf8(text);
}

}  // namespace

bool PlaceRecipe(const std::vector<SequenceEntry>& existing, std::vector<SequenceEntry>& placed,
                 std::string& error) {
    std::map<std::wstring, long> numbers;  // action -> sequence
    std::map<long, std::wstring> holders;  // sequence -> an action there
    for (const SequenceEntry& row : existing) {
        numbers.emplace(row.action, row.sequence);
        holders.emplace(row.sequence, row.action);
    }
    // On failure this keeps the rows placed before the failing one, so callers must use it only
    // when the answer is true.
    placed.clear();
    for (const RecipeAction& action : RecipeActions()) {
        const wchar_t* anchorName =
            AnchorIn(action, [&numbers](const wchar_t* name) { return numbers.count(name) > 0; });
        if (!anchorName) {
            error = "the package's InstallExecuteSequence has no " + Utf8(action.anchor) +
                    (action.otherwise ? " nor " + Utf8(action.otherwise) : std::string()) +
                    ": cannot place " + Utf8(action.name) +
                    (action.side == Side::After ? " after it" : " before it");
            return false;
        }
        const auto anchor = numbers.find(anchorName);
        // With an anchor at 4000, After gives 4001 and Before gives 3999. A second action placed
        // after that same anchor would also get 4001 and be refused, so neighbours must anchor on
        // each other.
        const long number = anchor->second + (action.side == Side::After ? 1 : -1);
        const auto holder = holders.find(number);
        if (number < 1 || number > kLastSequence || holder != holders.end()) {
            error = "no free sequence number " +
                    std::string(action.side == Side::After ? "after " : "before ") +
                    Utf8(anchorName) + " (" + std::to_string(anchor->second) + ") for " +
                    Utf8(action.name) +
                    (holder != holders.end()
                         ? ": " + Utf8(holder->second) + " holds " + std::to_string(number)
                         : std::string()) +
                    "; move that row or renumber the sequence";
            return false;
        }
        placed.push_back({action.name, action.condition, number});
        // Both maps must learn the new row, or later actions could miss their anchor or take this
        // number.
        numbers.emplace(action.name, number);
        holders.emplace(number, action.name);
    }
    return true;
}

}  // namespace tessaline
