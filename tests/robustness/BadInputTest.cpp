// Input no package author means to write, but that a package or a tampered
// execution script can hand the actions: very large data, deep nesting,
// entities and DOCTYPEs, invalid UTF-8, the longest Windows paths, and
// characters beyond the Basic Multilingual Plane. Every action must return
// 0, stay within bounds, and say in its log what it did.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "module/Actions.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/WideText.h"
#include "tests/robustness/RobustnessFixture.h"

namespace robustness {
namespace {

const std::wstring CreatePrefix = L"Tessaline:CreateLinks: ";
const std::wstring RemovePrefix = L"Tessaline:RemoveLinks: ";
const std::wstring ReTargetPrefix = L"Tessaline:ReTargetLinks: ";
const std::wstring ScanPrefix = L"Tessaline:ScanTable: ";
const std::wstring NotLoaded = L"Failed: failed to parse (load) data";

constexpr size_t TenMegabytes = 10 * 1024 * 1024;
constexpr size_t LongestWindowsPath = 32767;

using BadInput = RobustnessTest;

// --------------------------------------------------------------- 10 MB

TEST_F(BadInput, TenMegabytesOfTextThatIsNoListIsRefusedWhole) {
    const std::wstring data(TenMegabytes, L'x');
    const ActionRun run = RunDeferred(CreateLinks, data);
    EXPECT_EQ(run.result, 0u);
    const Lines lines = WithoutPrefix(run.log, CreatePrefix);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], L"Processing data: ");
    EXPECT_EQ(lines[2].size(), TenMegabytes);
    EXPECT_EQ(lines[3], NotLoaded);
}

TEST_F(BadInput, ALinkPathOfTenMegabytesFailsItsEntryAndTouchesNothing) {
    MakeDirectory(L"C:\\target");
    const std::wstring link = L"C:\\" + std::wstring(TenMegabytes, L'n');
    const ActionRun run = RunDeferred(CreateLinks, LinkListText({{link, L"C:\\target"}}));
    EXPECT_EQ(run.result, 0u);
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back(), CreatePrefix + L"Failed: failed to create link");
    EXPECT_EQ(EntriesOnDrive(), 1u);
}

TEST_F(BadInput, TenMegabytesOfEntriesAreWalkedOneByOne) {
    // Entries on a drive that is not mapped: each fails on its own.
    std::wstring data = L"<links>";
    size_t entries = 0;
    while (data.size() < TenMegabytes) {
        const std::wstring n = std::to_wstring(entries++);
        data += L"<entry symlink=\"Q:\\links\\" + n + std::wstring(200, L'l') +
                L"\" target=\"Q:\\t\\" + n + L"\" re_target=\"1\" exclude=\"\"/>";
    }
    data += L"</links>";
    const ActionRun run = RunDeferred(RemoveLinks, data);
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(CountStarting(run.log, RemovePrefix + L"Processing: symlink = Q:\\links\\"), entries);
    EXPECT_EQ(CountStarting(run.log, RemovePrefix + L"Link does not exist."), entries);
}

// --------------------------------------------------------------- nesting

std::wstring Nested(size_t levels, const std::wstring& inner) {
    std::wstring text;
    text.reserve(levels * 8 + inner.size());
    for (size_t i = 0; i < levels; ++i)
        text += L"<e>";
    text += inner;
    for (size_t i = 0; i < levels; ++i)
        text += L"</e>";
    return text;
}

TEST_F(BadInput, AHundredThousandNestedElementsAreOneChildWithoutAttributes) {
    const std::wstring data = L"<links>" + Nested(100000, L"") + L"</links>";
    for (auto action : {CreateLinks, RemoveLinks, ReTargetLinks}) {
        const ActionRun run = RunDeferred(action, data);
        EXPECT_EQ(run.result, 0u);
        ASSERT_FALSE(run.log.empty());
        EXPECT_NE(run.log.back().find(L"Failed: entry 1 has no attribute symlink"),
                  std::wstring::npos)
            << standin::ToUtf8(run.log.back());
    }
}

TEST_F(BadInput, AnEntryHoldingAHundredThousandLevelsIsStillAnEntry) {
    MakeDirectory(L"C:\\target");
    const std::wstring data = L"<links><entry symlink=\"C:\\link\" target=\"C:\\target\">" +
                              Nested(100000, L"x") + L"</entry></links>";
    const ActionRun run = RunDeferred(CreateLinks, data);
    EXPECT_EQ(run.result, 0u);
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back(), CreatePrefix + L"Success: link is created");
    EXPECT_TRUE(Exists(L"C:\\link"));
}

TEST_F(BadInput, AHundredThousandNestedRootsAreNoList) {
    // Only one level is the root; the list is its children.
    const std::wstring data = Nested(100000, L"<entry symlink=\"Q:\\l\" target=\"Q:\\t\"/>");
    const ActionRun run = RunDeferred(CreateLinks, data);
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(CountStarting(run.log, CreatePrefix + L"Processing: symlink"), 0u);
    ASSERT_FALSE(run.log.empty());
    EXPECT_NE(run.log.back().find(L"Failed: entry 1 has no attribute symlink"), std::wstring::npos);
}

// --------------------------------------------------------------- entities

TEST_F(BadInput, PredefinedAndNumericEntitiesAreResolvedInValues) {
    const std::wstring data =
        L"<links><entry symlink=\"Q:\\a&amp;b&lt;c&gt;d&quot;e&apos;f&#65;&#x42;&#x1F600;&#9;\" "
        L"target=\"Q:\\t\"/></links>";
    const ActionRun run = RunDeferred(CreateLinks, data);
    EXPECT_EQ(run.result, 0u);
    const Lines lines = WithoutPrefix(run.log, CreatePrefix);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], L"Processing: symlink = Q:\\a&b<c>d\"e'fAB\U0001F600\t, target = Q:\\t");
}

struct EntityCase {
    const char* what;
    std::wstring data;
};

// Text a DOM may refuse or keep as written, but never expand beyond bound or
// read from outside.
TEST_F(BadInput, EntitiesThatCannotBeResolvedAreRefusedOrKeptAsWritten) {
    std::wstring laughs = L"<!DOCTYPE links [<!ENTITY lol \"lol\">";
    laughs += L"<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int level = 2; level <= 9; ++level) {
        const std::wstring previous = L"&lol" + std::to_wstring(level - 1) + L";";
        std::wstring value;
        for (int i = 0; i < 10; ++i)
            value += previous;
        laughs += L"<!ENTITY lol" + std::to_wstring(level) + L" \"" + value + L"\">";
    }
    laughs += L"]><links><entry symlink=\"Q:\\&lol9;\" target=\"Q:\\&lol9;\"/></links>";

    const std::vector<EntityCase> cases = {
        {"billion laughs", laughs},
        {"quadratic blow-up", L"<!DOCTYPE links [<!ENTITY big \"" + std::wstring(50000, L'x') +
                                  L"\">]><links><entry symlink=\"Q:\\" +
                                  [] {
                                      std::wstring refs;
                                      for (int i = 0; i < 50000; ++i)
                                          refs += L"&big;";
                                      return refs;
                                  }() +
                                  L"\" target=\"Q:\\t\"/></links>"},
        {"external entity",
         L"<!DOCTYPE links [<!ENTITY file SYSTEM \"file:///etc/passwd\">]>"
         L"<links><entry symlink=\"Q:\\&file;\" target=\"Q:\\t\"/></links>"},
        {"parameter entity",
         L"<!DOCTYPE links [<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;]>"
         L"<links><entry symlink=\"Q:\\&q;\" target=\"Q:\\t\"/></links>"},
        {"undeclared entity", L"<links><entry symlink=\"Q:\\&nope;\" target=\"Q:\\t\"/></links>"},
        {"character reference to NUL",
         L"<links><entry symlink=\"Q:\\a&#0;b\" target=\"Q:\\t\"/></links>"},
        {"character reference to a surrogate",
         L"<links><entry symlink=\"Q:\\a&#xD800;b\" target=\"Q:\\t\"/></links>"},
        {"character reference out of range",
         L"<links><entry symlink=\"Q:\\a&#x110000;b\" target=\"Q:\\t\"/></links>"},
    };
    for (const auto& c : cases) {
        const ActionRun run = RunDeferred(CreateLinks, c.data);
        EXPECT_EQ(run.result, 0u) << c.what;
        const Lines lines = WithoutPrefix(run.log, CreatePrefix);
        // The text itself is logged whole; nothing may grow beyond it.
        EXPECT_LE(LongestLine(run.log), c.data.size() + CreatePrefix.size()) << c.what;
        ASSERT_GE(lines.size(), 4u) << c.what;
        const bool refused = lines[3] == NotLoaded;
        const bool kept = lines.size() >= 5 && lines[3].find(L"Processing: symlink = Q:\\") == 0;
        EXPECT_TRUE(refused || kept) << c.what << ": " << standin::ToUtf8(lines[3].substr(0, 200));
        for (const auto& line : run.log)
            EXPECT_EQ(line.find(L"root:"), std::wstring::npos) << c.what << ": a file was read";
    }
}

// --------------------------------------------------------------- UTF-8

const std::wstring NotCarried =
    L"Failed: the link holds a character that the XML document cannot carry";

// Package bytes that are not UTF-8 reach the actions as U+FFFD (the
// stand-in's conversion), which travels like any character.
TEST_F(BadInput, ReplacementCharactersTravelFromThePackageToTheLink) {
    MakeDirectory(L"C:\\target");
    std::string error;
    const ActionRun scan = RunScanTable({{"C:\\links\\[ODD]", "C:\\target", "", "", ""}},
                                        {{L"ODD",
                                          L"a\xFFFD"
                                          L"b\xFFFD"}},
                                        &error);
    ASSERT_EQ(scan.result, 0u) << error;
    const std::wstring list = scan.properties[0];
    ASSERT_FALSE(list.empty()) << "nothing published";
    for (const auto& value : scan.properties)
        EXPECT_EQ(value, list);

    const ActionRun create = RunDeferred(CreateLinks, list);
    EXPECT_EQ(create.result, 0u);
    EXPECT_EQ(CountStarting(create.log, CreatePrefix + L"Processing: symlink = C:\\links\\a\xFFFD"
                                                       L"b\xFFFD"),
              1u);
    ASSERT_FALSE(create.log.empty());
    EXPECT_EQ(create.log.back(), CreatePrefix + L"Success: link is created");
    EXPECT_TRUE(
        Exists(L"C:\\links\\a\xFFFD"
               L"b\xFFFD"));
}

// Characters XML cannot carry (lone surrogates, which a package's UTF-16 can
// hold, and control characters): written into the list they would make it
// unreadable for every deferred action, so the row is dropped with a line
// and the other rows are published.
TEST_F(BadInput, CharactersXmlCannotCarryDropTheirRowOnly) {
    const std::wstring surrogates = std::wstring(L"a") + wchar_t(0xD800) + L"b" + wchar_t(0xDFFF);
    const ActionRun scan = RunScanTable({{"C:\\links\\[ODD]", "C:\\target", "", "", ""},
                                         {"C:\\links\\a\x01"
                                          "b\x1F"
                                          "c",
                                          "C:\\target", "", "", ""},
                                         {"C:\\links\\fine", "C:\\target", "", "", ""}},
                                        {{L"ODD", surrogates}});
    ASSERT_EQ(scan.result, 0u);
    EXPECT_EQ(CountStarting(scan.log, ScanPrefix + NotCarried), 2u);
    // The entries of the list, after the root's start tag and its settings.
    const std::wstring list = scan.properties[0];
    const std::wstring entries = list.substr(list.find(L"><entry") + 1);
    EXPECT_EQ(entries,
              L"<entry symlink=\"C:\\links\\fine\" target=\"C:\\target\" re_target=\"\" "
              L"exclude=\"\" existing=\"C:\"/></links>");
}

TEST_F(BadInput, TabsAndLineBreaksInThePackageSurviveTheList) {
    // The reader normalises them in an attribute written as they are, so the
    // writer must escape them.
    MakeDirectory(L"C:\\target");
    const ActionRun scan = RunScanTable({{"C:\\links\\a\tb\nc\rd", "C:\\target", "", "", ""}});
    ASSERT_EQ(scan.result, 0u);
    ASSERT_FALSE(scan.properties[0].empty());
    const ActionRun create = RunDeferred(CreateLinks, scan.properties[0]);
    EXPECT_EQ(create.result, 0u);
    EXPECT_EQ(
        CountStarting(
            create.log,
            CreatePrefix + L"Processing: symlink = C:\\links\\a\tb\nc\rd, target = C:\\target"),
        1u);
}

// A character reference to NUL is not well-formed XML; MSXML refuses the
// document, and so must the facade: a value cut at the NUL would name
// another path ("Q:\a&#0;b" acted on as "Q:\a").
TEST_F(BadInput, ACharacterReferenceToNulIsRefused) {
    const ActionRun run =
        RunDeferred(RemoveLinks,
                    L"<links><entry symlink=\"Q:\\a&#0;b\" target=\"Q:\\t\" re_target=\"\" "
                    L"exclude=\"\"/></links>");
    EXPECT_EQ(run.result, 0u);
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back(), RemovePrefix + NotLoaded);
}

// libmsi cannot store a string that is not UTF-8, nor a character beyond the
// Basic Multilingual Plane: the commit that writes its string pool reads
// through a null pointer. The stand-in refuses such a package with an error
// instead of ending the process.
TEST_F(BadInput, APackageWithTextLibmsiCannotStoreIsRefused) {
    for (const std::string text :
         {"\xC3", "\x80", "\xED\xA0\x80", "\xC0\xAF", "\xFF", "\xF0\x9F\x98\x80"}) {
        std::string error;
        const ActionRun scan =
            RunScanTable({{"C:\\links\\" + text, "C:\\target", "", "", ""}}, {}, &error);
        EXPECT_EQ(scan.result, 0xFFFFFFFFu) << "a package was made";
        EXPECT_FALSE(error.empty());
    }
}

// --------------------------------------------------------------- long paths

// A link path of the longest length Windows takes fails its entry (the
// system refuses it) and touches nothing. Removing it fails too: the system
// cannot say what is there ("too long" is not "not found"), so no removal
// is reported.
using DeferredRunner = std::function<ActionRun(UINT(WINAPI*)(MSIHANDLE), const std::wstring&)>;

void ExpectLongestLinkPathRefused(const std::wstring& link, const DeferredRunner& run) {
    const ActionRun creation = run(CreateLinks, LinkListText({{link, L"C:\\target"}}));
    EXPECT_EQ(creation.result, 0u);
    ASSERT_FALSE(creation.log.empty());
    EXPECT_EQ(creation.log.back(), CreatePrefix + L"Failed: failed to create link");

    const ActionRun removal = run(RemoveLinks, LinkListText({{link, L"C:\\gone"}}));
    EXPECT_EQ(removal.result, 0u);
    ASSERT_GE(removal.log.size(), 2u);
    EXPECT_EQ(removal.log[removal.log.size() - 2],
              RemovePrefix + L"Error: Can not read the attributes of " + link +
                  L": The filename or extension is too long.\r\n");
    EXPECT_EQ(removal.log.back(), RemovePrefix + L"Failed: failed to remove link");
}

TEST_F(BadInput, ALinkPathOfOneNameOfTheLongestWindowsLengthFailsItsEntry) {
    MakeDirectory(L"C:\\target");
    std::wstring flat = L"C:\\";
    flat += std::wstring(LongestWindowsPath - flat.size(), L'f');
    ASSERT_EQ(flat.size(), LongestWindowsPath);
    ExpectLongestLinkPathRefused(
        flat, [this](UINT(WINAPI * action)(MSIHANDLE), const std::wstring& data) {
            return RunDeferred(action, data);
        });
    EXPECT_EQ(EntriesOnDrive(), 1u);
}

// 16,382 levels: the directory chain climbs through every one of them and
// makes levels until the system refuses a path that long; the link is then
// refused too.
TEST_F(BadInput, ALinkPathOfSixteenThousandLevelsFailsItsEntry) {
    MakeDirectory(L"C:\\target");
    std::wstring deep = L"C:";
    while (deep.size() + 2 < LongestWindowsPath)
        deep += L"\\d";
    deep += std::wstring(LongestWindowsPath - deep.size(), L'x');
    ASSERT_EQ(deep.size(), LongestWindowsPath);
    ExpectLongestLinkPathRefused(
        deep, [this](UINT(WINAPI * action)(MSIHANDLE), const std::wstring& data) {
            return RunDeferred(action, data);
        });
}

// A target too long to read may exist for all the system can say: it is
// neither linked to nor replaced.
TEST_F(BadInput, TargetsOfTheLongestWindowsLengthCannotBeRead) {
    std::wstring target = L"C:\\t";
    while (target.size() + 2 <= LongestWindowsPath)
        target += L"\\t";
    target.resize(LongestWindowsPath, L't');
    const ActionRun create = RunDeferred(CreateLinks, LinkListText({{L"C:\\link", target}}));
    ASSERT_FALSE(create.log.empty());
    EXPECT_EQ(create.log.back(), CreatePrefix + L"Failed: failed to create link");
    const ActionRun retarget =
        RunDeferred(ReTargetLinks, LinkListText({{L"C:\\link", target, L"1"}}));
    EXPECT_EQ(retarget.result, 0u);
    ASSERT_FALSE(retarget.log.empty());
    EXPECT_EQ(retarget.log.back(), ReTargetPrefix + L"Failed: failed to create (Re-Target) link");
    EXPECT_EQ(EntriesOnDrive(), 0u);
}

TEST_F(BadInput, APackagePathOfTheLongestWindowsLengthIsPublishedWhole) {
    const std::string link = "C:\\" + std::string(LongestWindowsPath - 3, 'p');
    std::string error;
    const ActionRun scan = RunScanTable({{link, "C:\\target", "", "", ""}}, {}, &error);
    ASSERT_EQ(scan.result, 0u) << error;
    EXPECT_NE(scan.properties[0].find(standin::FromUtf8(link) + L"\""), std::wstring::npos);
}

// --------------------------------------------------------------- beyond the BMP

TEST_F(BadInput, NamesBeyondTheBasicMultilingualPlaneAreLinkedRemovedAndReTargeted) {
    const std::wstring face = L"\U0001F600", clef = L"\U0001D11E";
    MakeDirectory(L"C:\\apps\\App " + clef + L" 1.10");
    MakeDirectory(L"C:\\apps\\App " + face + L" 1.9");
    MakeDirectory(L"C:\\apps\\App " + face + L" 1.2");
    const std::wstring link = L"C:\\links\\" + face + clef;

    const ActionRun create =
        RunDeferred(CreateLinks, LinkListText({{link, L"C:\\apps\\App " + face + L" 1.2"}}));
    ASSERT_FALSE(create.log.empty());
    EXPECT_EQ(create.log.back(), CreatePrefix + L"Success: link is created");
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix(link)), Posix(L"C:\\apps\\App " + face + L" 1.2"));

    std::filesystem::remove(Posix(L"C:\\apps\\App " + face + L" 1.2"));
    const ActionRun retarget = RunDeferred(
        ReTargetLinks, LinkListText({{link, L"C:\\apps\\App " + face + L" 1.2", L"1"}}));
    const Lines lines = WithoutPrefix(retarget.log, ReTargetPrefix);
    EXPECT_EQ(CountStarting(lines, L"New target is found: C:\\apps\\App " + clef + L" 1.10"), 1u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), L"Success: link is created. Re-Targeted");

    std::filesystem::remove(Posix(L"C:\\apps\\App " + clef + L" 1.10"));
    const ActionRun removal =
        RunDeferred(RemoveLinks, LinkListText({{link, L"C:\\apps\\App " + clef + L" 1.10"}}));
    ASSERT_FALSE(removal.log.empty());
    EXPECT_EQ(removal.log.back(), RemovePrefix + L"Success: link is removed");
    EXPECT_FALSE(Exists(link));
    EXPECT_FALSE(Exists(L"C:\\links"));
}

TEST_F(BadInput, NamesBeyondTheBasicMultilingualPlaneTravelFromThePackage) {
    // Through a property: libmsi cannot store such a name in a package.
    const ActionRun scan = RunScanTable(
        {{"C:\\links\\[FACE]", "C:\\apps\\[FACE]", "", "1", "[FACE]"}}, {{L"FACE", L"\U0001F600"}});
    ASSERT_EQ(scan.result, 0u);
    EXPECT_NE(scan.properties[0].find(L"symlink=\"C:\\links\\\U0001F600\""), std::wstring::npos)
        << standin::ToUtf8(scan.properties[0]);
    // Exclude_ is passed on as written, not formatted.
    EXPECT_NE(scan.properties[0].find(L"exclude=\"[FACE]\""), std::wstring::npos);
}

}  // namespace
}  // namespace robustness
