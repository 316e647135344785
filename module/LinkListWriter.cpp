#include "module/LinkListWriter.h"

#include <array>
#include <string>

#include "module/LinkListDocument.h"
#include "module/RunSchedule.h"
#include "sources/stdInstallLib/HiddenTexts.h"
#include "sources/stdInstallLib/Property.h"

namespace actions {

const std::array<const wchar_t*, 7>& PublishedProperties() {
    static const std::array<const wchar_t*, 7> names = {
        L"CreateSymbolicLinks",
        L"RemoveSymbolicLinks",
        L"ReTargetSymbolicLinks",
        L"CreateSymbolicLinksRollback",
        L"RemoveSymbolicLinksRollback",
        L"ReTargetSymbolicLinksRollback",
        CommitActionName,
    };
    return names;
}

bool LinkListWriter::Create(const msistd::CSession& session) {
    if (!CreateLinkListDocument(document, session))
        return false;
    links = document.CreateElement(L"links");
    if (!links) {
        session.Log(L"Failed: failed to create the links element of the XML document");
        return false;
    }
    return true;
}

void LinkListWriter::CarryHiddenValues(std::vector<std::wstring> values) {
    hiddenValues = std::move(values);
    hiddenValueHeld.assign(hiddenValues.size(), false);
}

bool LinkListWriter::SetRootAttribute(const std::wstring& name, const std::wstring& value) {
    xmldom::Attribute attribute = document.CreateAttribute(name);
    return attribute && attribute.SetValue(value) && links.SetAttributeNode(attribute);
}

bool LinkListWriter::Add(const LinkEntry& entry) {
    xmldom::Node element = document.CreateElement(L"entry");
    if (!element)
        return false;

    // The last attribute only when it is known.
    const size_t count = LinkEntryAttributes.size() - (entry.existing.empty() ? 1 : 0);
    std::array<xmldom::Attribute, LinkEntryAttributes.size()> attributes;
    for (size_t i = 0; i < count; ++i) {
        attributes[i] = document.CreateAttribute(LinkEntryAttributes[i].name);
        if (!attributes[i])
            return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!attributes[i].SetValue(entry.*LinkEntryAttributes[i].field))
            return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!element.SetAttributeNode(attributes[i]))
            return false;
    }
    if (!links.AppendChild(element))
        return false;
    for (size_t i = 0; i < hiddenValues.size(); ++i) {
        for (const LinkEntryAttribute& attribute : LinkEntryAttributes) {
            if (!hiddenValueHeld[i] &&
                msistd::CHiddenTexts::Holds(entry.*attribute.field, hiddenValues[i]))
                hiddenValueHeld[i] = true;
        }
    }
    return true;
}

bool LinkListWriter::AttachHiddenValues() {
    size_t number = 0;
    for (size_t i = 0; i < hiddenValues.size(); ++i) {
        if (!hiddenValueHeld[i])
            continue;
        xmldom::Attribute attribute = document.CreateAttribute(HiddenValueAttribute(++number));
        if (!attribute || !attribute.SetValue(hiddenValues[i]) ||
            !links.SetAttributeNode(attribute))
            return false;
    }
    return true;
}

void LinkListWriter::Publish(const msistd::CSession& session) {
    // The list is written onto the end of its log line, and is then what the
    // properties are given: a long list is held once, not as a text and a line.
    if (!AttachHiddenValues()) {
        // Without them the deferred actions would log the values.
        links = xmldom::Node();
        document = xmldom::Document();
        session.Log(L"Failed: failed to add the hidden values to the XML document");
        return;
    }
    std::wstring line = session.LineStart(L"output XML: ");
    const size_t listStart = line.size();
    const bool written = links.AppendXml(line);
    // From here on the text is all that is needed; the DOM, about as large
    // for a long list, goes before the text is copied into the log.
    links = xmldom::Node();
    document = xmldom::Document();
    if (!written) {
        session.Log(L"Failed: failed to get the text of the XML document");
        return;
    }
    session.LogLine(line);
    line.erase(0, listStart);
    for (const wchar_t* name : PublishedProperties())
        session.Property(name).Value(line);
}

}  // namespace actions
