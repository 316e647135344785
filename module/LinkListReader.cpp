/*
 * Loads the list's text into a DOM document and answers reads from its root, which is why a load
 * has to succeed before the reads mean anything. Load remembers the step that failed, so its line
 * can be logged later; Open does both at once. Reads by index go through Child, which holds on to
 * one node.
 */
#include "module/LinkListReader.h"

#include "module/LinkListDocument.h"

namespace actions {

bool LinkListReader::Open(const msistd::CSession& session, std::wstring_view text) {
    if (Load(text))
        return true;
    LogLoadFailure(session);
    return false;
}

bool LinkListReader::Load(std::wstring_view text) {
    // Nothing of an earlier list outlives it.
    child = xmldom::Node();
    // No index from 0 equals -1, so the next Child call fetches from the new root instead of
    // answering the emptied node.
    childIndex = -1;
    root = xmldom::Node();
    if (!document.Create()) {
        // Kept at once, because LogLoadFailure may run after other calls have changed the thread's
        // last error.
        documentError = GetLastError();
        failure = LoadFailure::NoDocument;
        return false;
    }
    if (!document.LoadXml(text)) {
        failure = LoadFailure::NotXml;
        return false;
    }
    root = document.DocumentElement();
    if (!root) {
        failure = LoadFailure::NoRoot;
        return false;
    }
    failure = LoadFailure::None;
    return true;
}

void LinkListReader::LogLoadFailure(const msistd::CSession& session) const {
    switch (failure) {
    case LoadFailure::None:
        break;
    case LoadFailure::NoDocument:
        LogDocumentCreationFailure(session, documentError);
        break;
    case LoadFailure::NotXml:
        session.Log(L"Failed: failed to parse (load) data");
        break;
    case LoadFailure::NoRoot:
        session.Log(L"Failed: failed to parse data");
        break;
    }
}

bool LinkListReader::HiddenValues(std::vector<std::wstring>& values) const {
    values.clear();
    // The first absent number ends the list, so numbers must run without gaps: with hidden1 and
    // hidden3 only, one value is read.
    for (size_t number = 1;; ++number) {
        std::optional<std::wstring> value;
        if (!root.AttributeText(HiddenValueAttribute(number), value))
            return false;
        if (!value)
            return true;
        values.push_back(std::move(*value));
    }
}

bool LinkListReader::RootValue(const std::wstring& name, std::optional<std::wstring>& value) const {
    return root.AttributeText(name, value);
}

long LinkListReader::Count() const {
    return root.ChildCount();
}

bool LinkListReader::IsElement(long index) const {
    return Child(index).IsElement();
}

bool LinkListReader::Value(long index, const std::wstring& name,
                           std::optional<std::wstring>& value) const {
    return Child(index).AttributeText(name, value);
}

const xmldom::Node& LinkListReader::Child(long index) const {
    // IsElement(3) followed by Value(3, ...) fetches the node once. Asking for another index
    // replaces the node behind a reference returned earlier.
    if (index != childIndex) {
        child = root.Child(index);
        childIndex = index;
    }
    return child;
}

}  // namespace actions
