// The row decision on its own: which test wins when a row fails several, and
// what each refusal names.
#include <gtest/gtest.h>

#include <string>

#include "module/RowDecision.h"

namespace {

// One row of the table below: the three inputs of DecideRow, then the decision it must give. The
// columns are kept twice, as written and as formatted, because a NUL may show in only one of the
// two forms.
struct DecisionCase {
    const char* what;
    actions::WrittenPaths written;
    actions::LinkEntry formatted;
    // MSICONDITION_NONE and MSICONDITION_TRUE both let a row go on to the path tests; the cases
    // use either.
    MSICONDITION condition;
    actions::RowOutcome outcome;
    // Empty where the outcome concerns no single path. A NUL refusal names the column as written,
    // such as `[[T]]`, while the other path refusals name the formatted text.
    std::wstring path;
    // Filled for devices and streams only: `C:\x\aux.txt` gives `aux.txt`, `C:\t:s` gives `t:s`,
    // and a path in the device namespace gives just its prefix.
    std::wstring part;
};

// Rows with two faults fix the order of the tests: an empty link path comes before the condition,
// a false condition before path faults, a NUL before a relative link path, that before a device,
// and the link's device before the target's. The scheduled row has the relative target `t`, so
// only the link path has to be absolute.
TEST(RowDecision, EachRowGetsTheFirstDecisionThatHoldsAndNamesItsPath) {
    // Built from a count and a character, since a wstring made from the literal L"\0" would stop
    // at the terminator and be empty.
    const std::wstring nul(1, L'\0');
    const DecisionCase cases[] = {
        {"scheduled",
         {L"[D]l", L"[D]t"},
         {L"C:\\l", L"t", L"1", L"a|b", L""},
         MSICONDITION_TRUE,
         actions::RowOutcome::Scheduled,
         L"",
         L""},
        {"nothing to link, whatever the condition",
         {L"[X]", L"[D]t"},
         {L"", L"C:\\t", L"", L"", L""},
         MSICONDITION_ERROR,
         actions::RowOutcome::NothingToLink,
         L"",
         L""},
        {"a false condition before a path's faults",
         {L"a[~]", L"CON"},
         {L"a", L"CON", L"", L"", L""},
         MSICONDITION_FALSE,
         actions::RowOutcome::ConditionFalse,
         L"",
         L""},
        {"a condition in error",
         {L"l", L"t"},
         {L"C:\\l", L"C:\\t", L"", L"", L""},
         MSICONDITION_ERROR,
         actions::RowOutcome::ConditionError,
         L"",
         L""},
        // The installer may hand the text back cut at the NUL: the column as
        // written still shows it.
        {"a NUL the formatting cut off",
         {L"[D]a[~]b", L"[D]t"},
         {L"C:\\a", L"C:\\t", L"", L"", L""},
         MSICONDITION_NONE,
         actions::RowOutcome::HoldsNul,
         L"[D]a[~]b",
         L""},
        {"a NUL in the formatted target",
         {L"[D]l", L"[[T]]"},
         {L"C:\\l", nul, L"", L"", L""},
         MSICONDITION_NONE,
         actions::RowOutcome::HoldsNul,
         L"[[T]]",
         L""},
        {"a NUL before a relative link path",
         {L"a[~]", L"t"},
         {L"a", L"t", L"", L"", L""},
         MSICONDITION_NONE,
         actions::RowOutcome::HoldsNul,
         L"a[~]",
         L""},
        {"a relative link path before a device",
         {L"CON", L"t"},
         {L"CON", L"t", L"", L"", L""},
         MSICONDITION_NONE,
         actions::RowOutcome::NotAbsolute,
         L"CON",
         L""},
        {"the link's device before the target's",
         {L"l", L"t"},
         {L"C:\\x\\aux.txt", L"C:\\prn", L"", L"", L""},
         MSICONDITION_NONE,
         actions::RowOutcome::NamesDevice,
         L"C:\\x\\aux.txt",
         L"aux.txt"},
        {"a device target",
         {L"l", L"t"},
         {L"C:\\l", L"\\\\.\\pipe\\x", L"", L"", L""},
         MSICONDITION_NONE,
         actions::RowOutcome::NamesDevice,
         L"\\\\.\\pipe\\x",
         L"\\\\.\\"},
        {"a stream target",
         {L"l", L"t"},
         {L"C:\\l", L"C:\\t:s", L"", L"", L""},
         MSICONDITION_TRUE,
         actions::RowOutcome::NamesStream,
         L"C:\\t:s",
         L"t:s"},
        {"a character XML cannot carry",
         {L"l", L"t"},
         {L"C:\\l", L"C:\\t", L"", L"\x01", L""},
         MSICONDITION_TRUE,
         actions::RowOutcome::NotXmlText,
         L"",
         L""},
    };
    for (const DecisionCase& c : cases) {
        const actions::RowDecision decision =
            actions::DecideRow(c.written, c.formatted, c.condition);
        EXPECT_EQ(decision.outcome, c.outcome) << c.what;
        EXPECT_EQ(decision.path, c.path) << c.what;
        EXPECT_EQ(decision.part, c.part) << c.what;
        // Compares two booleans: a scheduled row must have no reason, and every other outcome must
        // have one, a false condition included.
        EXPECT_EQ(actions::DecisionReason(decision).empty(),
                  c.outcome == actions::RowOutcome::Scheduled)
            << c.what;
    }
}

// What ScanTable logs after a row's processing line, and what list says.
TEST(RowDecision, LinesAndReasonsOfEachDecision) {
    // Filled by hand rather than by DecideRow, so that the wording is tested apart from the order
    // of the tests.
    actions::RowDecision device;
    device.outcome = actions::RowOutcome::NamesDevice;
    device.path = L"C:\\links\\CON";
    device.part = L"CON";
    // The condition's line reports the condition alone, so it still says the link will be created;
    // the refusal follows as a line of its own.
    EXPECT_EQ(actions::DecisionLines(device, MSICONDITION_TRUE),
              (std::vector<std::wstring>{
                  L"\tCondition for link creation was evaluated as TRUE -> link will be created",
                  L"Failed: the path names a device (CON), not a file or directory: "
                  L"C:\\links\\CON"}));
    // The reason leaves out the full path, which the logged line carries.
    EXPECT_EQ(actions::DecisionReason(device), L"a path names a device (CON)");

    actions::RowDecision nothing;
    nothing.outcome = actions::RowOutcome::NothingToLink;
    // No condition line here, although the same MSICONDITION_NONE yields one for the scheduled row
    // below.
    EXPECT_EQ(actions::DecisionLines(nothing, MSICONDITION_NONE),
              std::vector<std::wstring>{L"    no enought information. skip."});

    // Relies on a default RowDecision being Scheduled; another default outcome would break both
    // expectations that follow.
    const actions::RowDecision scheduled;
    EXPECT_EQ(actions::DecisionLines(scheduled, MSICONDITION_NONE),
              std::vector<std::wstring>{
                  L"\tThere isn't condition for link creation -> link will be created"});
    EXPECT_EQ(actions::DecisionReason(scheduled), L"");
}

}  // namespace
