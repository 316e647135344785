// Directory resolution: DefaultDir forms, roots, properties that place a
// directory, and tables that cannot be placed.
#include <gtest/gtest.h>

#include <map>

#include "tools/package/DirectoryResolver.h"

namespace {

using package::DirectoryRow;
using package::ResolveDirectories;
using package::TargetName;

// A DefaultDir may hold a target and a source part around a colon, and each part a short and a
// long name around a bar. The target's long name is expected: "TARGET~1|Long Target:SOURCE~1|Long
// Source" gives "Long Target". A "." gives an empty name, which stands for the parent directory
// itself.
TEST(DirectoryResolver, TargetNameOfEachDefaultDirForm) {
    const struct {
        const wchar_t* defaultDir;
        const wchar_t* name;
    } cases[] = {
        {L"Demo", L"Demo"},
        {L"DEMO~1|Tessaline Demo", L"Tessaline Demo"},
        {L"Target:Source", L"Target"},
        {L"TARGET~1|Long Target:SOURCE~1|Long Source", L"Long Target"},
        {L".", L""},
        {L".:Source", L""},
        {L"SourceDir", L"SourceDir"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TargetName(c.defaultDir), c.name) << c.defaultDir;
}

// Resolves `rows` with `properties` and answers directory -> path.
std::map<std::wstring, std::wstring> Resolve(const std::vector<DirectoryRow>& rows,
                                             const std::map<std::wstring, std::wstring>& properties,
                                             std::vector<std::wstring>* problems = nullptr) {
    std::vector<std::wstring> found;
    // A property missing from the map reads as empty text, the same as one set to nothing, so a
    // test leaves a property unset by not listing it.
    const auto property = [&](const std::wstring& name) {
        const auto value = properties.find(name);
        return value == properties.end() ? std::wstring() : value->second;
    };
    std::map<std::wstring, std::wstring> paths;
    // A directory that could not be placed gets no key here, so at() on it throws and fails the
    // test.
    for (const auto& resolved : ResolveDirectories(rows, property, found))
        paths[resolved.directory] = resolved.path;
    if (problems)
        *problems = found;
    return paths;
}

// The chain runs APPDIR, INSTALLDIR, ProgramFilesFolder, TARGETDIR. SAMEDIR hangs beside APPDIR
// with ".", so it must share INSTALLDIR's path.
const std::vector<DirectoryRow> kProductTable = {
    // Children before parents: the order of the table does not matter.
    {L"APPDIR", L"INSTALLDIR", L"APP~1|App 1.2"},
    {L"INSTALLDIR", L"ProgramFilesFolder", L"DEMO~1|Tessaline Demo"},
    {L"SAMEDIR", L"INSTALLDIR", L"."},
    {L"ProgramFilesFolder", L"TARGETDIR", L"."},
    {L"TARGETDIR", L"", L"SourceDir"},
};

TEST(DirectoryResolver, PlacesAProductTreeUnderTheStandardFolder) {
    const auto paths =
        Resolve(kProductTable,
                {{L"ProgramFilesFolder", L"C:\\Program Files (x86)\\"}, {L"ROOTDRIVE", L"C:\\"}});
    EXPECT_EQ(paths.at(L"TARGETDIR"), L"C:\\");
    EXPECT_EQ(paths.at(L"ProgramFilesFolder"), L"C:\\Program Files (x86)\\");
    EXPECT_EQ(paths.at(L"INSTALLDIR"), L"C:\\Program Files (x86)\\Tessaline Demo\\");
    // APPDIR has no property of its own: its path is INSTALLDIR's with the long name "App 1.2" and
    // a backslash added.
    EXPECT_EQ(paths.at(L"APPDIR"), L"C:\\Program Files (x86)\\Tessaline Demo\\App 1.2\\");
    EXPECT_EQ(paths.at(L"SAMEDIR"), L"C:\\Program Files (x86)\\Tessaline Demo\\");
}

TEST(DirectoryResolver, ASetPropertyPlacesItsDirectoryAndEverythingBelow) {
    const auto paths =
        Resolve(kProductTable, {{L"INSTALLDIR", L"D:\\Custom"}, {L"ROOTDRIVE", L"E:\\"}});
    EXPECT_EQ(paths.at(L"TARGETDIR"), L"E:\\") << "a root lies at ROOTDRIVE";
    EXPECT_EQ(paths.at(L"ProgramFilesFolder"), L"E:\\") << "'.' without its property: the parent";
    EXPECT_EQ(paths.at(L"INSTALLDIR"), L"D:\\Custom\\") << "a backslash is appended";
    EXPECT_EQ(paths.at(L"APPDIR"), L"D:\\Custom\\App 1.2\\");
}

TEST(DirectoryResolver, ARootWithoutRootDriveIsOnC) {
    // The root's own name, SourceDir, does not become part of the path.
    const auto paths = Resolve({{L"TARGETDIR", L"TARGETDIR", L"SourceDir"}}, {});
    EXPECT_EQ(paths.at(L"TARGETDIR"), L"C:\\") << "a parent equal to the key marks a root";
}

TEST(DirectoryResolver, LeavesOutWhatCannotBePlacedAndSaysWhy) {
    std::vector<std::wstring> problems;
    // A and B name each other as parent and BELOW hangs under that cycle, while ORPHAN's parent
    // has no row. FINE shows that bad rows do not stop the good ones.
    const auto paths = Resolve({{L"TARGETDIR", L"", L"SourceDir"},
                                {L"ORPHAN", L"NOWHERE", L"Orphan"},
                                {L"A", L"B", L"a"},
                                {L"B", L"A", L"b"},
                                {L"BELOW", L"A", L"below"},
                                {L"FINE", L"TARGETDIR", L"Fine"}},
                               {}, &problems);
    // Only TARGETDIR and FINE are placed. The three rows caught by the cycle share one problem
    // line, and ORPHAN has the other.
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths.at(L"FINE"), L"C:\\Fine\\");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find(L"'NOWHERE'"), std::wstring::npos) << problems[0];
    EXPECT_NE(problems[1].find(L"its own ancestor"), std::wstring::npos) << problems[1];
}

// A chain as deep as a damaged or hostile table may hold, each level named
// "d": resolved in a loop, not by recursion, and placed down to the longest
// path, the levels below left out with one line.
TEST(DirectoryResolver, ADeepChainNeitherRecursesNorGrowsBeyondTheLongestPath) {
    // Placing every level would take 3 + 2 * 50000 = 100003 characters. The depth must stay above
    // placedLevels, or no level would be left out and the checks on the first one would fail.
    constexpr int kDepth = 50000;
    std::vector<DirectoryRow> rows = {{L"TARGETDIR", L"", L"SourceDir"}};
    for (int level = 1; level <= kDepth; ++level)
        rows.push_back({L"D" + std::to_wstring(level),
                        level == 1 ? L"TARGETDIR" : L"D" + std::to_wstring(level - 1), L"d"});
    std::vector<std::wstring> problems;
    const auto paths = Resolve(rows, {}, &problems);
    // "C:\" and "d\" for each level placed.
    const size_t placedLevels = (package::kLongestPath - 3) / 2;
    // The extra one is TARGETDIR. Two levels, for example, make "C:\d\d\", which is 3 + 2 * 2 = 7
    // characters.
    EXPECT_EQ(paths.size(), 1 + placedLevels);
    EXPECT_EQ(paths.at(L"D" + std::to_wstring(placedLevels)).size(), 3 + 2 * placedLevels);
    EXPECT_EQ(paths.count(L"D" + std::to_wstring(placedLevels + 1)), 0u);
    ASSERT_EQ(problems.size(), 1u);
    // The one line names the first level that no longer fits. The quotes keep a longer number with
    // the same leading digits from matching.
    EXPECT_NE(problems[0].find(L"'D" + std::to_wstring(placedLevels + 1) + L"'"),
              std::wstring::npos)
        << problems[0];

    // The same depth closed into a cycle: one line, nothing placed.
    rows.erase(rows.begin());
    // With TARGETDIR's row gone, rows[0] is D1. Its parent becomes the deepest level, so every
    // climb stays inside the chain and meets no root.
    rows[0].parent = L"D" + std::to_wstring(kDepth);
    problems.clear();
    EXPECT_TRUE(Resolve(rows, {}, &problems).empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(L"its own ancestor"), std::wstring::npos) << problems[0];
}

}  // namespace
