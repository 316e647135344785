// The DOM facade as the link list needs it: what counts as a child, which
// texts load, the serialised form, and walking children by index.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/FaultInjection.h"
#include "platform/xml/XmlDom.h"

namespace {

// The attribute's text, the read expected to succeed.
std::optional<std::wstring> TextOf(const xmldom::Node& node, const std::wstring& name) {
    std::optional<std::wstring> text;
    EXPECT_TRUE(node.AttributeText(name, text));
    return text;
}

struct LoadCase {
    const wchar_t* text;
    bool loads;
    long rootChildren;  // when it loads
};

TEST(XmlDomTest, LoadsWellFormedDocumentsAndCountsChildrenAsMsxmlDoes) {
    const LoadCase cases[] = {
        {L"<links/>", true, 0},
        {L"<links></links>", true, 0},
        {L"<?xml version=\"1.0\"?>\n<links>\n  <entry/>\n</links>\n", true, 1},
        // Whitespace between elements is no child; everything else is.
        {L"<a>\n\t<b/>\r\n  <c/>  </a>", true, 2},
        {L"<a><!-- c --><b/> text <?pi x?></a>", true, 4},
        {L"<a><![CDATA[ ]]></a>", true, 1},
        {L"<!-- before --><a/><!-- after -->", true, 0},
        // Not well-formed as a whole document.
        {L"C:\\Program Files\\App", false, 0},
        {L"<a><b></a>", false, 0},
        {L"<a/><b/>", false, 0},
        {L"text<a/>", false, 0},
        {L"<a/>text", false, 0},
        {L"<links/><![CDATA[x]]>", false, 0},
        {L"<![CDATA[x]]><links/>", false, 0},
        // A document type is refused, declarations or not.
        {L"<!DOCTYPE links><links/>", false, 0},
        {L"<!DOCTYPE links [<!ENTITY a \"aaaa\">]><links x=\"&a;\"/>", false, 0},
        {L"<!DOCTYPE links SYSTEM \"file:///etc/passwd\"><links/>", false, 0},
        {L"<!-- only a comment -->", false, 0},
        {L"   ", false, 0},
        // Characters XML refuses, written as they are or as references.
        {L"<a v=\"&#0;\"/>", false, 0},
        {L"<a v=\"x&#x1;\"/>", false, 0},
        {L"<a v=\"&#xD800;\"/>", false, 0},
        {L"<a v=\"&#1114112;\"/>", false, 0},
        {L"<a v=\"&#x0000000000000000000041;\"/>", true, 0},
        {L"<a>\x01</a>", false, 0},
        {L"<a v=\"&#9;&#xA;&#13;&#x1F600;\uFFFD\"/>", true, 0},
        // An attribute name twice on one element, at any depth; names differ
        // by case, and the same name on two elements is fine.
        {L"<links><entry symlink=\"C:\\a\" target=\"t\" symlink=\"C:\\b\"/></links>", false, 0},
        {L"<links a=\"1\" a=\"1\"/>", false, 0},
        {L"<a><b><c x='1' y='2' z='3' x='4'/></b></a>", false, 0},
        {L"<a x='1' X='2'><b x='3'/></a>", true, 1},
    };
    for (const LoadCase& c : cases) {
        xmldom::Document document;
        ASSERT_TRUE(document.Create());
        EXPECT_EQ(document.LoadXml(c.text), c.loads) << c.text;
        xmldom::Node root = document.DocumentElement();
        EXPECT_EQ(static_cast<bool>(root), c.loads) << c.text;
        if (c.loads) {
            EXPECT_EQ(root.ChildCount(), c.rootChildren) << c.text;
        }
    }
}

TEST(XmlDomTest, ChildrenByIndexInAnyOrder) {
    xmldom::Document document;
    ASSERT_TRUE(document.Create());
    ASSERT_TRUE(document.LoadXml(L"<r><e n='0'/><!--c--><e n='2'/><e n='3'/></r>"));
    xmldom::Node root = document.DocumentElement();
    ASSERT_EQ(root.ChildCount(), 4);
    // In order, backwards, repeated, out of range: the cursor never misleads.
    const long order[] = {0, 1, 2, 3, 3, 2, 0, 3, 1, 4, -1, 2};
    for (long index : order) {
        xmldom::Node child = root.Child(index);
        if (index < 0 || index > 3) {
            EXPECT_FALSE(child) << index;
            continue;
        }
        ASSERT_TRUE(child) << index;
        EXPECT_EQ(child.IsElement(), index != 1) << index;
        if (index != 1) {
            EXPECT_EQ(TextOf(child, L"n"), std::to_wstring(index));
        } else {
            EXPECT_EQ(TextOf(child, L"n"), std::nullopt);
        }
    }
}

TEST(XmlDomTest, WrittenElementSerialisesWithoutDeclarationOrIndentation) {
    xmldom::Document document;
    ASSERT_TRUE(document.Create());
    xmldom::Node links = document.CreateElement(L"links");
    ASSERT_TRUE(links);
    for (int i = 0; i < 2; ++i) {
        xmldom::Node entry = document.CreateElement(L"entry");
        xmldom::Attribute first = document.CreateAttribute(L"b");
        xmldom::Attribute second = document.CreateAttribute(L"a");
        ASSERT_TRUE(first.SetValue(L"x" + std::to_wstring(i)));
        ASSERT_TRUE(second.SetValue(L""));
        // Attributes keep the order in which they were added, not by name.
        ASSERT_TRUE(entry.SetAttributeNode(first));
        ASSERT_TRUE(entry.SetAttributeNode(second));
        ASSERT_TRUE(links.AppendChild(entry));
    }
    const std::wstring xml = L"<links><entry b=\"x0\" a=\"\"/><entry b=\"x1\" a=\"\"/></links>";
    EXPECT_EQ(links.Xml(), xml);
    EXPECT_EQ(links.ChildCount(), 2);
    // Written onto the end of a text, which stays in front of it.
    std::wstring line = L"output XML: ";
    ASSERT_TRUE(links.AppendXml(line));
    EXPECT_EQ(line, L"output XML: " + xml);
}

TEST(XmlDomTest, AttributeValuesAreEscapedAndReadBackUnchanged) {
    const std::wstring values[] = {
        L"a&b<c>d\"e'f",
        L"tab\there, new\nline, return\rend",
        L"&amp; stays as typed",
        L"C:\\Program Files\\\x00e9t\x00e9 \x4e2d\x6587",
        L"",
    };
    for (const std::wstring& value : values) {
        std::wstring text;
        {
            xmldom::Document document;
            ASSERT_TRUE(document.Create());
            xmldom::Node element = document.CreateElement(L"entry");
            xmldom::Attribute attribute = document.CreateAttribute(L"symlink");
            ASSERT_TRUE(attribute.SetValue(value));
            ASSERT_TRUE(element.SetAttributeNode(attribute));
            text = element.Xml().value_or(L"");
        }
        xmldom::Document document;
        ASSERT_TRUE(document.Create());
        ASSERT_TRUE(document.LoadXml(text)) << text;
        EXPECT_EQ(TextOf(document.DocumentElement(), L"symlink"), value) << text;
    }
}

TEST(XmlDomTest, CreationFailureKeepsItsCodeAsTheLastError) {
    standin::FaultScope faults;
    standin::InjectFault("CoCreateInstance", 1, ERROR_ACCESS_DENIED);
    SetLastError(0);
    xmldom::Document document;
    EXPECT_FALSE(document.Create());
    EXPECT_FALSE(document.IsCreated());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(document.CreateElement(L"links"));
    EXPECT_FALSE(document.LoadXml(L"<links/>"));
    EXPECT_TRUE(document.Create());
}

}  // namespace
