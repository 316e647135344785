// The link list document on its own: what the writer makes of entries and of
// failing DOM calls, and how the reader answers for any child of the root.
#include <optional>
#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "module/LinkListReader.h"
#include "module/LinkListWriter.h"
#include "sources/stdInstallLib/Session.h"

namespace {

class LinkListTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        handle = standin::CreateSession(0);
        msistd::CurrentSessionHandle = handle;
    }
    void TearDown() override {
        MsiCloseHandle(handle);
        ModuleTest::TearDown();
    }
    msistd::CSession Session() const { return msistd::CSession(handle); }
    Lines Log() const { return WithoutReportLineNumbers(standin::InstallerLog(handle)); }
    std::wstring Property(const std::wstring& name) const { return PropertyText(handle, name); }

    MSIHANDLE handle = 0;
};

const actions::LinkEntry First = {L"C:\\one", L"C:\\a", L"1", L"x|y", L""};
const actions::LinkEntry Second = {L"C:\\two", L"C:\\b", L"", L"", L""};
const wchar_t* const SecondXml =
    L"<entry symlink=\"C:\\two\" target=\"C:\\b\" re_target=\"\" exclude=\"\"/>";

TEST_F(LinkListTest, PublishWritesTheSameTextIntoSevenProperties) {
    actions::LinkListWriter writer;
    ASSERT_TRUE(writer.Create(Session()));
    ASSERT_TRUE(writer.Add(First));
    ASSERT_TRUE(writer.Add(Second));
    writer.Publish(Session());
    const std::wstring xml =
        std::wstring(
            L"<links><entry symlink=\"C:\\one\" target=\"C:\\a\" re_target=\"1\" "
            L"exclude=\"x|y\"/>") +
        SecondXml + L"</links>";
    EXPECT_EQ(Log(), (Lines{L"output XML: " + xml}));
    for (const wchar_t* name :
         {L"CreateSymbolicLinks", L"RemoveSymbolicLinks", L"ReTargetSymbolicLinks",
          L"CreateSymbolicLinksRollback", L"RemoveSymbolicLinksRollback",
          L"ReTargetSymbolicLinksRollback", L"CreateSymbolicLinksCommit"})
        EXPECT_EQ(Property(name), xml) << name;
}

// Whichever DOM call fails while an entry is added, the list stays as it was:
// the element is attached last.
TEST_F(LinkListTest, FailedAddLeavesTheListUnchanged) {
    // Each call with the number of the failing one: the last of four where
    // there is one per attribute.
    const struct {
        const char* call;
        unsigned nth;
    } faults[] = {
        {"IXMLDOMDocument::createElement", 1}, {"IXMLDOMDocument::createAttribute", 4},
        {"IXMLDOMAttribute::put_value", 4},    {"IXMLDOMNamedNodeMap::setNamedItem", 4},
        {"IXMLDOMNode::appendChild", 1},
    };
    for (const auto& fault : faults) {
        const char* call = fault.call;
        standin::ClearInstallerLog(handle);
        actions::LinkListWriter writer;
        ASSERT_TRUE(writer.Create(Session()));
        standin::InjectFault(call, fault.nth, 0);
        EXPECT_FALSE(writer.Add(First)) << call;
        EXPECT_TRUE(writer.Add(Second)) << call;
        writer.Publish(Session());
        EXPECT_EQ(Log(), (Lines{std::wstring(L"output XML: <links>") + SecondXml + L"</links>"}))
            << call;
        standin::ClearFaults();
    }
}

TEST_F(LinkListTest, TextThatCannotBeHadIsNotPublished) {
    actions::LinkListWriter writer;
    ASSERT_TRUE(writer.Create(Session()));
    ASSERT_TRUE(writer.Add(First));
    standin::InjectFault("IXMLDOMNode::get_xml", 1, 0);
    writer.Publish(Session());
    EXPECT_EQ(Log(), (Lines{L"Failed: failed to get the text of the XML document"}));
    EXPECT_EQ(Property(L"CreateSymbolicLinks"), L"");
}

TEST_F(LinkListTest, WriterWithoutItsElementIsNotCreated) {
    standin::InjectFault("IXMLDOMDocument::createElement", 1, 0);
    actions::LinkListWriter writer;
    EXPECT_FALSE(writer.Create(Session()));
    EXPECT_EQ(Log(), (Lines{L"Failed: failed to create the links element of the XML document"}));
}

// The list carries the hidden values its entries hold, in their order, for
// the reader to give back; a value no entry holds stays out of it. When they
// cannot be written, nothing is published: the deferred actions would log
// them.
TEST_F(LinkListTest, HiddenValuesTheEntriesHoldTravelWithTheList) {
    actions::LinkListWriter writer;
    ASSERT_TRUE(writer.Create(Session()));
    writer.CarryHiddenValues({L"p@ss", L"b", L"R&D", L"one"});
    ASSERT_TRUE(writer.Add({L"C:\\one", L"C:\\R&D", L"", L"", L""}));
    ASSERT_TRUE(writer.Add(Second));
    writer.Publish(Session());
    const std::wstring xml =
        L"<links hidden1=\"b\" hidden2=\"R&amp;D\" hidden3=\"one\"><entry symlink=\"C:\\one\" "
        L"target=\"C:\\R&amp;D\" re_target=\"\" exclude=\"\"/>" +
        std::wstring(SecondXml) + L"</links>";
    EXPECT_EQ(Property(L"CreateSymbolicLinks"), xml);

    actions::LinkListReader reader;
    ASSERT_TRUE(reader.Open(Session(), xml));
    EXPECT_EQ(ListHiddenValues(reader), (std::vector<std::wstring>{L"b", L"R&D", L"one"}));
    ASSERT_TRUE(reader.Open(Session(), L"<links><entry/></links>"));
    EXPECT_EQ(ListHiddenValues(reader), std::vector<std::wstring>{});

    for (const char* call : {"IXMLDOMDocument::createAttribute", "IXMLDOMAttribute::put_value",
                             "IXMLDOMNamedNodeMap::setNamedItem"}) {
        standin::ClearInstallerLog(handle);
        MsiSetPropertyW(handle, L"CreateSymbolicLinks", L"");
        actions::LinkListWriter failing;
        ASSERT_TRUE(failing.Create(Session()));
        failing.CarryHiddenValues({L"one"});
        ASSERT_TRUE(failing.Add(First));
        standin::InjectFault(call, 1, 0);
        failing.Publish(Session());
        standin::ClearFaults();
        EXPECT_EQ(Log(), (Lines{L"Failed: failed to add the hidden values to the XML document"}))
            << call;
        EXPECT_EQ(Property(L"CreateSymbolicLinks"), L"") << call;
    }
}

TEST_F(LinkListTest, ReaderAnswersForEveryKindOfChild) {
    actions::LinkListReader reader;
    ASSERT_TRUE(
        reader.Open(Session(), L"<r>\n <!--c-->\n <e symlink='a' target=''/>\n text <x/>\n</r>"));
    EXPECT_EQ(Log(), Lines{});
    ASSERT_EQ(reader.Count(), 4);
    EXPECT_EQ(reader.Count(), 4);  // asked again, same answer
    EXPECT_FALSE(reader.IsElement(0));
    EXPECT_EQ(ListValue(reader, 0, L"symlink"), std::nullopt);
    EXPECT_TRUE(reader.IsElement(1));
    EXPECT_EQ(ListValue(reader, 1, L"symlink"), L"a");
    EXPECT_EQ(ListValue(reader, 1, L"target"), L"");
    EXPECT_EQ(ListValue(reader, 1, L"exclude"), std::nullopt);
    EXPECT_FALSE(reader.IsElement(2));
    EXPECT_TRUE(reader.IsElement(3));
    EXPECT_EQ(ListValue(reader, 3, L"symlink"), std::nullopt);
    // Back to an earlier child, and past the end.
    EXPECT_EQ(ListValue(reader, 1, L"symlink"), L"a");
    EXPECT_FALSE(reader.IsElement(4));
    EXPECT_EQ(ListValue(reader, 4, L"symlink"), std::nullopt);
}

TEST_F(LinkListTest, AReaderOpenedAgainReadsOnlyTheNewList) {
    actions::LinkListReader reader;
    ASSERT_TRUE(reader.Open(Session(), L"<links hidden1='a'><entry symlink='first'/></links>"));
    EXPECT_EQ(ListValue(reader, 0, L"symlink"), L"first");
    ASSERT_TRUE(reader.Open(Session(), L"<links><entry symlink='second'/></links>"));
    EXPECT_EQ(ListValue(reader, 0, L"symlink"), L"second");
    EXPECT_EQ(ListHiddenValues(reader), std::vector<std::wstring>{});
}

TEST_F(LinkListTest, ReaderLogsTheStepThatFailed) {
    struct OpenCase {
        const wchar_t* text;
        const char* fault;
        Lines log;
    };
    const OpenCase cases[] = {
        {L"not xml", nullptr, {L"Failed: failed to parse (load) data"}},
        {L"<links/>",
         "CoCreateInstance",
         {L"Failed: failed to create MSXML.DomDocument object: Access is denied.\r\n"}},
        {L"<links/>", "IXMLDOMDocument::loadXML", {L"Failed: failed to parse (load) data"}},
    };
    for (const OpenCase& c : cases) {
        standin::ClearInstallerLog(handle);
        if (c.fault)
            standin::InjectFault(c.fault, 1, ERROR_ACCESS_DENIED);
        actions::LinkListReader reader;
        EXPECT_FALSE(reader.Open(Session(), c.text)) << c.text;
        EXPECT_EQ(Log(), c.log) << c.text;
        standin::ClearFaults();
    }
}

}  // namespace
