// The XML DOM the link list document is written and read with: the
// platform's MSXML through COM on Windows (XmlDomMsxml.cpp), pugixml
// elsewhere (XmlDomPugi.cpp). The build links exactly one of them.
//
// Objects are owners: each holds its share of the underlying DOM object and
// gives it up when it goes. Nodes and attributes belong to the Document that
// made them and must not outlive it. Nothing here throws except
// std::bad_alloc; a failing DOM call shows as false, an empty object or an
// absent value.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace xmldom {

class Document;
class Node;

// An attribute node made by a document, not yet attached to an element.
class Attribute {
public:
    Attribute();
    ~Attribute();
    Attribute(Attribute&& other) noexcept;
    Attribute& operator=(Attribute&& other) noexcept;
    Attribute(const Attribute&) = delete;
    Attribute& operator=(const Attribute&) = delete;

    explicit operator bool() const { return impl != nullptr; }

    // Sets the attribute's value (put_value).
    bool SetValue(const std::wstring& value);

    struct Impl;

private:
    friend class Document;
    friend class Node;
    std::unique_ptr<Impl> impl;
};

// One node of a document: an element made for writing, or a node read back.
class Node {
public:
    Node();
    ~Node();
    Node(Node&& other) noexcept;
    Node& operator=(Node&& other) noexcept;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    explicit operator bool() const { return impl != nullptr; }

    // --- writing ---
    // Adds `attribute` to this element's attributes (get_attributes, then
    // setNamedItem); attributes keep the order in which they were added.
    bool SetAttributeNode(Attribute& attribute);
    // Appends `child` as the last child of this node (appendChild).
    bool AppendChild(Node& child);
    // The serialisation of this node and its descendants (get_xml): no
    // declaration, no indentation, attribute values escaped.
    std::optional<std::wstring> Xml() const;
    // The same written onto the end of `text` (a log line's start, say);
    // false, with `text` as it was, when the DOM cannot answer.
    bool AppendXml(std::wstring& text) const;

    // --- reading ---
    bool IsElement() const;
    // The number of child nodes, asked of the DOM at every call; -1 when the
    // DOM cannot answer. Comments, processing instructions and text that is
    // not only whitespace count; whitespace between elements does not.
    long ChildCount() const;
    // The child at `index` (from 0); an empty Node when there is none. Asking
    // for the indexes in increasing order costs O(1) each.
    Node Child(long index) const;
    // The text of the attribute `name` with escapes resolved (getNamedItem,
    // get_text) into `text`: absent when this is not an element or has no
    // such attribute. False, with `text` absent, when the DOM cannot answer,
    // so that a failure never reads as a missing attribute.
    [[nodiscard]] bool AttributeText(const std::wstring& name,
                                     std::optional<std::wstring>& text) const;

    struct Impl;

private:
    friend class Document;
    explicit Node(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

// One DOM document.
class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    // Gives up this document (its nodes must be gone first) for `other`.
    Document& operator=(Document&& other) noexcept;

    // Creates the platform's empty document (ProgID "MSXML.DomDocument").
    // False when it cannot be had; the thread's last error (GetLastError)
    // then says why. COM is never initialised here: that is the host's job.
    bool Create();
    bool IsCreated() const { return impl != nullptr; }

    // A new element named `name`, not attached anywhere (createElement).
    Node CreateElement(const std::wstring& name);
    // A new attribute named `name` with no value (createAttribute).
    Attribute CreateAttribute(const std::wstring& name);

    // Parses `text` as a whole document (loadXML); false when it is not
    // well-formed XML. Nodes taken from this document before are invalid
    // afterwards.
    bool LoadXml(std::wstring_view text);
    // The root element; an empty Node when there is none.
    Node DocumentElement();

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace xmldom
