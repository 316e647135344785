#include "module/LinkListReader.h"

#include "module/LinkListDocument.h"

bool LinkListReader::Open(const msistd::CSession& session, const std::wstring& text) {
    if (!CreateLinkListDocument(document, session))
        return false;
    if (!document.LoadXml(text)) {
        session.Log(L"Failed: failed to parse (load) data");
        return false;
    }
    root = document.DocumentElement();
    if (!root) {
        session.Log(L"Failed: failed to parse data");
        return false;
    }
    return true;
}

std::optional<std::wstring> LinkListReader::RootValue(const std::wstring& name) const {
    return root.AttributeText(name);
}

long LinkListReader::Count() const {
    return root.ChildCount();
}

bool LinkListReader::IsElement(long index) const {
    return Child(index).IsElement();
}

std::optional<std::wstring> LinkListReader::Value(long index, const std::wstring& name) const {
    return Child(index).AttributeText(name);
}

const xmldom::Node& LinkListReader::Child(long index) const {
    if (index != childIndex) {
        child = root.Child(index);
        childIndex = index;
    }
    return child;
}
