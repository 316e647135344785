// LinkListReader: loads the link list a deferred action receives and reads
// its entries by index.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/xml/XmlDom.h"
#include "sources/stdInstallLib/Session.h"

namespace actions {

class LinkListReader {
public:
    LinkListReader() = default;
    virtual ~LinkListReader() = default;
    LinkListReader(const LinkListReader&) = delete;
    LinkListReader& operator=(const LinkListReader&) = delete;

    // Loads `text` (not empty). False when the DOM document cannot be had,
    // the text is not well-formed XML, or it has no root element; the step
    // that failed has been logged to `session`.
    [[nodiscard]] bool Open(const msistd::CSession& session, std::wstring_view text);

    // The same, logging nothing: on false, LogLoadFailure logs the line
    // Open would have logged. A caller that must know the list before it
    // logs anything of it loads it this way.
    [[nodiscard]] bool Load(std::wstring_view text);
    void LogLoadFailure(const msistd::CSession& session) const;

    // The reads below answer false when the document cannot answer: a
    // failure never reads as a missing value, which would change what an
    // action does (a guard it would drop, a hidden value it would show).

    // The hidden values the list carries (LinkListWriter::CarryHiddenValues),
    // in their order, into `values`: no line may show them.
    [[nodiscard]] bool HiddenValues(std::vector<std::wstring>& values) const;

    // The value of attribute `name` of the root element into `value`;
    // absent when it has none.
    [[nodiscard]] bool RootValue(const std::wstring& name,
                                 std::optional<std::wstring>& value) const;

    // The number of child nodes of the root, asked of the document at every
    // call; -1 when the document cannot answer.
    long Count() const;

    // Whether the root's child at `index` (from 0) is an element; a comment,
    // a processing instruction or a text is not.
    bool IsElement(long index) const;

    // The value of attribute `name` of the root's child at `index`, escapes
    // resolved, into `value`; absent when that child is not an element or
    // lacks it.
    [[nodiscard]] bool Value(long index, const std::wstring& name,
                             std::optional<std::wstring>& value) const;

private:
    enum class LoadFailure { None, NoDocument, NotXml, NoRoot };

    const xmldom::Node& Child(long index) const;

    LoadFailure failure = LoadFailure::None;
    DWORD documentError = 0;  // the last error when the document could not be had

    xmldom::Document document;
    xmldom::Node root;
    // The child last asked for: an entry's attributes are read one by one.
    mutable long childIndex = -1;
    mutable xmldom::Node child;
};

}  // namespace actions
