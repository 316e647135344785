// The DOM facade over the platform's MSXML, reached through COM. Every COM
// pointer, BSTR and VARIANT has an owner here, so each is released on every
// way out. COM itself is never initialised: the installer's custom-action
// host does that for the thread that calls an action.
#include "platform/xml/XmlDom.h"

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <msxml2.h>

#include <utility>

namespace xmldom {

namespace {

// ---------------------------------------------------------------- owners

// Owns one reference to a COM interface.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            pointer = std::exchange(other.pointer, nullptr);
        }
        return *this;
    }

    // Takes a further reference to `other`, which may be of a derived interface.
    template <class U>
    static ComPtr Share(U* other) {
        ComPtr result;
        result.pointer = other;
        if (other)
            other->AddRef();
        return result;
    }

    void Reset() {
        if (pointer)
            std::exchange(pointer, nullptr)->Release();
    }
    // For a call that hands out a new reference.
    T** Out() {
        Reset();
        return &pointer;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    T* Get() const { return pointer; }
    T* operator->() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }

private:
    T* pointer = nullptr;
};

// Owns one BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view value)
        : text(SysAllocStringLen(value.data(), static_cast<UINT>(value.size()))) {}
    ~Bstr() { SysFreeString(text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const { return text; }
    BSTR* Out() {
        SysFreeString(std::exchange(text, nullptr));
        return &text;
    }
    std::wstring Text() const {
        return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    }
    explicit operator bool() const { return text != nullptr; }

private:
    BSTR text = nullptr;
};

// Owns one VARIANT.
class Variant {
public:
    Variant() { VariantInit(&value); }
    ~Variant() { VariantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;

    // Holds a copy of `text` as a BSTR; false when it cannot be allocated.
    bool SetText(const std::wstring& text) {
        VariantClear(&value);
        BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!copy)
            return false;
        V_VT(&value) = VT_BSTR;
        V_BSTR(&value) = copy;
        return true;
    }
    const VARIANT& Get() const { return value; }

private:
    VARIANT value;
};

// A COM failure keeps its code as the thread's last error, so that whoever
// logs the failure names its cause rather than a stale error.
bool Succeeded(HRESULT result) {
    if (FAILED(result)) {
        SetLastError(static_cast<DWORD>(result));
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- state

struct Document::Impl {
    ComPtr<IXMLDOMDocument> document;
};

struct Node::Impl {
    ComPtr<IXMLDOMNode> node;
    // The live list of children, asked for once; MSXML answers get_item in
    // increasing order without walking from the start each time.
    mutable ComPtr<IXMLDOMNodeList> children;

    explicit Impl(ComPtr<IXMLDOMNode> node) : node(std::move(node)) {}

    IXMLDOMNodeList* Children() const {
        if (!children && !Succeeded(node->get_childNodes(children.Out())))
            children.Reset();
        return children.Get();
    }
};

struct Attribute::Impl {
    ComPtr<IXMLDOMAttribute> attribute;
};

// ---------------------------------------------------------------- Attribute

Attribute::Attribute() = default;
Attribute::~Attribute() = default;
Attribute::Attribute(Attribute&& other) noexcept = default;
Attribute& Attribute::operator=(Attribute&& other) noexcept = default;

bool Attribute::SetValue(const std::wstring& value) {
    if (!impl)
        return false;
    Variant text;
    if (!text.SetText(value))
        return false;
    return Succeeded(impl->attribute->put_value(text.Get()));
}

// ---------------------------------------------------------------- Node

Node::Node() = default;
Node::~Node() = default;
Node::Node(Node&& other) noexcept = default;
Node& Node::operator=(Node&& other) noexcept = default;
Node::Node(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

bool Node::SetAttributeNode(Attribute& attribute) {
    if (!impl || !attribute.impl)
        return false;
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (!Succeeded(impl->node->get_attributes(attributes.Out())) || !attributes)
        return false;
    ComPtr<IXMLDOMNode> added;
    return Succeeded(attributes->setNamedItem(attribute.impl->attribute.Get(), added.Out()));
}

bool Node::AppendChild(Node& child) {
    if (!impl || !child.impl)
        return false;
    ComPtr<IXMLDOMNode> appended;
    if (!Succeeded(impl->node->appendChild(child.impl->node.Get(), appended.Out())))
        return false;
    // The children list is live; nothing to forget.
    return true;
}

std::optional<std::wstring> Node::Xml() const {
    std::wstring text;
    if (!AppendXml(text))
        return std::nullopt;
    return text;
}

bool Node::AppendXml(std::wstring& text) const {
    if (!impl)
        return false;
    Bstr xml;
    if (!Succeeded(impl->node->get_xml(xml.Out())))
        return false;
    if (xml)
        text.append(xml.Get(), SysStringLen(xml.Get()));
    return true;
}

bool Node::IsElement() const {
    if (!impl)
        return false;
    DOMNodeType type = NODE_INVALID;
    return Succeeded(impl->node->get_nodeType(&type)) && type == NODE_ELEMENT;
}

long Node::ChildCount() const {
    if (!impl)
        return -1;
    IXMLDOMNodeList* children = impl->Children();
    long length = 0;
    if (!children || !Succeeded(children->get_length(&length)))
        return -1;
    return length;
}

Node Node::Child(long index) const {
    if (!impl || index < 0)
        return Node();
    IXMLDOMNodeList* children = impl->Children();
    ComPtr<IXMLDOMNode> child;
    if (!children || children->get_item(index, child.Out()) != S_OK || !child)
        return Node();
    return Node(std::make_unique<Impl>(std::move(child)));
}

bool Node::AttributeText(const std::wstring& name, std::optional<std::wstring>& text) const {
    text.reset();
    if (!impl)
        return true;
    DOMNodeType type = NODE_INVALID;
    if (!Succeeded(impl->node->get_nodeType(&type)))
        return false;
    if (type != NODE_ELEMENT)
        return true;
    ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (!Succeeded(impl->node->get_attributes(attributes.Out())) || !attributes)
        return false;
    Bstr attributeName(name);
    if (!attributeName) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // S_FALSE with no node: the element has no such attribute.
    ComPtr<IXMLDOMNode> attribute;
    if (!Succeeded(attributes->getNamedItem(attributeName.Get(), attribute.Out())))
        return false;
    if (!attribute)
        return true;
    Bstr value;
    if (!Succeeded(attribute->get_text(value.Out())))
        return false;
    text = value.Text();
    return true;
}

// ---------------------------------------------------------------- Document

Document::Document() = default;
Document::~Document() = default;
Document& Document::operator=(Document&& other) noexcept = default;

bool Document::Create() {
    impl.reset();
    CLSID documentClass;
    if (!Succeeded(CLSIDFromProgID(L"MSXML.DomDocument", &documentClass)))
        return false;
    ComPtr<IUnknown> object;
    if (!Succeeded(
            CoCreateInstance(documentClass, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid())))
        return false;
    if (!Succeeded(OleRun(object.Get())))
        return false;
    ComPtr<IXMLDOMDocument> document;
    if (!Succeeded(object->QueryInterface(IID_IXMLDOMDocument, document.OutVoid())) || !document)
        return false;
    impl = std::make_unique<Impl>();
    impl->document = std::move(document);
    return true;
}

Node Document::CreateElement(const std::wstring& name) {
    if (!impl)
        return Node();
    Bstr elementName(name);
    if (!elementName)
        return Node();
    ComPtr<IXMLDOMElement> element;
    if (!Succeeded(impl->document->createElement(elementName.Get(), element.Out())) || !element)
        return Node();
    return Node(std::make_unique<Node::Impl>(ComPtr<IXMLDOMNode>::Share(element.Get())));
}

Attribute Document::CreateAttribute(const std::wstring& name) {
    Attribute result;
    if (!impl)
        return result;
    Bstr attributeName(name);
    if (!attributeName)
        return result;
    ComPtr<IXMLDOMAttribute> attribute;
    if (!Succeeded(impl->document->createAttribute(attributeName.Get(), attribute.Out())) ||
        !attribute)
        return result;
    result.impl = std::make_unique<Attribute::Impl>();
    result.impl->attribute = std::move(attribute);
    return result;
}

namespace {

// IXMLDOMDocument2, the document's interface that takes properties. Its IID
// is in no import library MinGW-w64 ships.
const IID DocumentWithPropertiesId = {
    0x2933bf95, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// A link list never needs a document type, and one could declare entities or
// name external resources: MSXML is told to refuse it and to fetch nothing.
// A DOM that ignores the property (Wine's does) is caught after loading.
void ProhibitDocumentType(IXMLDOMDocument* document) {
    document->put_resolveExternals(VARIANT_FALSE);
    ComPtr<IXMLDOMDocument2> document2;
    if (FAILED(document->QueryInterface(DocumentWithPropertiesId, document2.OutVoid())) ||
        !document2)
        return;
    Bstr name(L"ProhibitDTD");
    if (!name)
        return;
    VARIANT prohibit;
    VariantInit(&prohibit);
    V_VT(&prohibit) = VT_BOOL;
    V_BOOL(&prohibit) = VARIANT_TRUE;
    document2->setProperty(name.Get(), prohibit);
}

bool HasDocumentType(IXMLDOMDocument* document) {
    ComPtr<IXMLDOMDocumentType> type;
    return document->get_doctype(type.Out()) == S_OK && type;
}

}  // namespace

bool Document::LoadXml(std::wstring_view text) {
    if (!impl)
        return false;
    Bstr source(text);
    if (!source)
        return false;
    ProhibitDocumentType(impl->document.Get());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    return Succeeded(impl->document->loadXML(source.Get(), &loaded)) && loaded == VARIANT_TRUE &&
           !HasDocumentType(impl->document.Get());
}

Node Document::DocumentElement() {
    if (!impl)
        return Node();
    ComPtr<IXMLDOMElement> root;
    if (impl->document->get_documentElement(root.Out()) != S_OK || !root)
        return Node();
    return Node(std::make_unique<Node::Impl>(ComPtr<IXMLDOMNode>::Share(root.Get())));
}

}  // namespace xmldom
