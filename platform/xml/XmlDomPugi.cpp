// The DOM facade over pugixml, for builds without MSXML. It behaves as the
// library needs MSXML to behave:
//  - loading keeps comments, processing instructions and text that is not
//    only whitespace as child nodes, and drops whitespace-only text;
//  - a text is loaded only when it is well-formed as a whole document: one
//    root element and no text beside it (pugixml alone is laxer);
//  - a character that XML does not allow, written as it is or as a character
//    reference (&#0;), makes the text not well-formed, as MSXML finds it;
//    pugixml would keep it, and a NUL would cut an attribute value short;
//  - serialising writes no declaration and no indentation.
//  - a document type (DOCTYPE) makes the text refused, as MSXML refuses it
//    once told to prohibit one: a link list never needs one;
//  - an element that carries an attribute name twice makes the text not
//    well-formed, as XML says and MSXML finds it; pugixml would keep both,
//    and a reader would see the first.
// Document creation and the writing calls honour the stand-ins'
// fault injection under the names of the MSXML calls they replace.
#include "platform/xml/XmlDom.h"
#include "platform/xml/XmlCharacters.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/FaultInjection.h"

namespace xmldom {

namespace {

bool InjectedFailure(const char* function) {
    uint32_t code = 0;
    return standin::ShouldFail(function, ERROR_NOT_ENOUGH_MEMORY, code);
}

constexpr unsigned LoadOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                 pugi::parse_doctype | pugi::parse_fragment;

// pugixml parses fragments; MSXML wants exactly one root element and no text
// (not even CDATA) beside it at the top of the document, and no document type.
bool HasSingleRoot(const pugi::xml_document& document) {
    int elements = 0;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_element:
            ++elements;
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
        case pugi::node_doctype:
            return false;
        default:
            break;
        }
    }
    return elements == 1;
}

bool HasOnlyXmlCharacters(std::wstring_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned long c = static_cast<unsigned long>(text[i]);
        if (!IsXmlCharacter(c))
            return false;
        // A malformed reference is the parser's to judge.
        unsigned long referenced = 0;
        size_t end = 0;
        if (c == L'&' && ReadCharacterReference(text, i, referenced, end) &&
            !IsXmlCharacter(referenced))
            return false;
    }
    return true;
}

// Whether an element of `document` carries an attribute name twice. The
// walk is iterative, so that a deeply nested text cannot exhaust the stack,
// and sorts each element's names, so that many attributes cost little.
bool HasRepeatedAttribute(const pugi::xml_document& document) {
    std::vector<const char*> names;
    const auto byName = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
    const auto sameName = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
    pugi::xml_node node = document.first_child();
    while (node) {
        names.clear();
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute())
            names.push_back(attribute.name());
        if (names.size() > 1) {
            std::sort(names.begin(), names.end(), byName);
            if (std::adjacent_find(names.begin(), names.end(), sameName) != names.end())
                return true;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    return false;
}

// Takes what pugixml writes as wide text (encoding_wchar): counted when
// `text` is null, appended to it otherwise.
class WideTextWriter : public pugi::xml_writer {
public:
    explicit WideTextWriter(std::wstring* text) : text_(text) {}

    void write(const void* data, size_t size) override {
        const size_t units = size / sizeof(wchar_t);
        if (text_)
            text_->append(static_cast<const wchar_t*>(data), units);
        else
            length_ += units;
    }
    size_t Length() const { return length_; }

private:
    std::wstring* text_;
    size_t length_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- state

struct Document::Impl {
    pugi::xml_document document;
    // Bumped by every change of the tree, so nodes know when what they have
    // remembered of their children is stale.
    unsigned long generation = 0;
};

struct Node::Impl {
    pugi::xml_node node;
    Document::Impl* owner = nullptr;

    // What the last ChildCount/Child learnt, valid while the generation holds.
    mutable unsigned long seenGeneration = 0;
    mutable long count = -1;
    mutable long cursorIndex = -1;
    mutable pugi::xml_node cursorNode;

    Impl(pugi::xml_node node, Document::Impl* owner) : node(node), owner(owner) {}

    void ForgetIfStale() const {
        if (seenGeneration != owner->generation) {
            seenGeneration = owner->generation;
            count = -1;
            cursorIndex = -1;
            cursorNode = pugi::xml_node();
        }
    }
};

// pugixml keeps no detached attributes: the name and value wait here until
// the attribute is added to an element; after that it is the element's.
struct Attribute::Impl {
    std::string name;
    std::string value;
    pugi::xml_attribute attached;
};

// ---------------------------------------------------------------- Attribute

Attribute::Attribute() = default;
Attribute::~Attribute() = default;
Attribute::Attribute(Attribute&& other) noexcept = default;
Attribute& Attribute::operator=(Attribute&& other) noexcept = default;

bool Attribute::SetValue(const std::wstring& value) {
    if (!impl || InjectedFailure("IXMLDOMAttribute::put_value"))
        return false;
    impl->value = pugi::as_utf8(value);
    if (impl->attached)
        return impl->attached.set_value(impl->value.c_str());
    return true;
}

// ---------------------------------------------------------------- Node

Node::Node() = default;
Node::~Node() = default;
Node::Node(Node&& other) noexcept = default;
Node& Node::operator=(Node&& other) noexcept = default;
Node::Node(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

bool Node::SetAttributeNode(Attribute& attribute) {
    if (!impl || !attribute.impl || !IsElement() ||
        InjectedFailure("IXMLDOMNamedNodeMap::setNamedItem"))
        return false;
    Attribute::Impl& item = *attribute.impl;
    // As setNamedItem: an attribute of the same name is replaced in place.
    pugi::xml_attribute target = impl->node.attribute(item.name.c_str());
    if (!target)
        target = impl->node.append_attribute(item.name.c_str());
    if (!target || !target.set_value(item.value.c_str()))
        return false;
    item.attached = target;
    return true;
}

bool Node::AppendChild(Node& child) {
    if (!impl || !child.impl || child.impl->owner != impl->owner ||
        InjectedFailure("IXMLDOMNode::appendChild"))
        return false;
    if (!impl->node.append_move(child.impl->node))
        return false;
    ++impl->owner->generation;
    return true;
}

std::optional<std::wstring> Node::Xml() const {
    std::wstring text;
    if (!AppendXml(text))
        return std::nullopt;
    return text;
}

bool Node::AppendXml(std::wstring& text) const {
    if (!impl || InjectedFailure("IXMLDOMNode::get_xml"))
        return false;
    // Measured, then written into room made once: a string grown as it is
    // written may hold up to twice a megabytes-long list.
    WideTextWriter length(nullptr);
    impl->node.print(length, "", pugi::format_raw, pugi::encoding_wchar);
    text.reserve(text.size() + length.Length());
    WideTextWriter append(&text);
    impl->node.print(append, "", pugi::format_raw, pugi::encoding_wchar);
    return true;
}

bool Node::IsElement() const {
    return impl && impl->node.type() == pugi::node_element;
}

long Node::ChildCount() const {
    if (!impl)
        return -1;
    impl->ForgetIfStale();
    if (impl->count < 0) {
        long count = 0;
        for (pugi::xml_node child = impl->node.first_child(); child; child = child.next_sibling())
            ++count;
        impl->count = count;
    }
    return impl->count;
}

Node Node::Child(long index) const {
    if (!impl || index < 0)
        return Node();
    impl->ForgetIfStale();
    long at = 0;
    pugi::xml_node child = impl->node.first_child();
    if (impl->cursorIndex >= 0 && impl->cursorIndex <= index) {
        at = impl->cursorIndex;
        child = impl->cursorNode;
    }
    for (; child && at < index; ++at)
        child = child.next_sibling();
    if (!child)
        return Node();
    impl->cursorIndex = index;
    impl->cursorNode = child;
    return Node(std::make_unique<Impl>(child, impl->owner));
}

bool Node::AttributeText(const std::wstring& name, std::optional<std::wstring>& text) const {
    text.reset();
    if (!IsElement())
        return true;
    if (InjectedFailure("IXMLDOMNamedNodeMap::getNamedItem"))
        return false;
    pugi::xml_attribute attribute = impl->node.attribute(pugi::as_utf8(name).c_str());
    if (attribute)
        text = pugi::as_wide(attribute.value());
    return true;
}

// ---------------------------------------------------------------- Document

Document::Document() = default;
Document::~Document() = default;
Document& Document::operator=(Document&& other) noexcept = default;

bool Document::Create() {
    uint32_t code = 0;
    if (standin::ShouldFail("CoCreateInstance", ERROR_NOT_ENOUGH_MEMORY, code)) {
        impl.reset();
        SetLastError(code);
        return false;
    }
    impl = std::make_unique<Impl>();
    return true;
}

Node Document::CreateElement(const std::wstring& name) {
    if (!impl || InjectedFailure("IXMLDOMDocument::createElement"))
        return Node();
    // A detached element is kept at the top of the document until it is
    // appended somewhere; the document itself is never serialised.
    pugi::xml_node element = impl->document.append_child(pugi::node_element);
    if (!element)
        return Node();
    ++impl->generation;
    if (!element.set_name(pugi::as_utf8(name).c_str())) {
        impl->document.remove_child(element);
        return Node();
    }
    return Node(std::make_unique<Node::Impl>(element, impl.get()));
}

Attribute Document::CreateAttribute(const std::wstring& name) {
    Attribute attribute;
    if (!impl || InjectedFailure("IXMLDOMDocument::createAttribute"))
        return attribute;
    attribute.impl = std::make_unique<Attribute::Impl>();
    attribute.impl->name = pugi::as_utf8(name);
    return attribute;
}

bool Document::LoadXml(std::wstring_view text) {
    if (!impl || InjectedFailure("IXMLDOMDocument::loadXML"))
        return false;
    ++impl->generation;
    if (!HasOnlyXmlCharacters(text)) {
        impl->document.reset();
        return false;
    }
    pugi::xml_parse_result result = impl->document.load_buffer(
        text.data(), text.size() * sizeof(wchar_t), LoadOptions, pugi::encoding_wchar);
    if (!result || !HasSingleRoot(impl->document) || HasRepeatedAttribute(impl->document)) {
        impl->document.reset();
        return false;
    }
    return true;
}

Node Document::DocumentElement() {
    if (!impl)
        return Node();
    pugi::xml_node root = impl->document.document_element();
    if (!root)
        return Node();
    return Node(std::make_unique<Node::Impl>(root, impl.get()));
}

}  // namespace xmldom
