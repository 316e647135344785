// LinkListWriter: builds the link list document in ScanTable and publishes its
// text into the properties of the seven actions that read it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "module/LinkEntry.h"
#include "platform/xml/XmlDom.h"
#include "sources/stdInstallLib/Session.h"

namespace actions {

// The properties Publish writes, in that order: a deferred action gets the
// list only under one of these names.
const std::array<const wchar_t*, 7>& PublishedProperties();

class LinkListWriter {
public:
    LinkListWriter() = default;
    virtual ~LinkListWriter() = default;
    LinkListWriter(const LinkListWriter&) = delete;
    LinkListWriter& operator=(const LinkListWriter&) = delete;

    // Creates the DOM document and its `links` element. False when either
    // cannot be had; the failure has been logged to `session`.
    [[nodiscard]] bool Create(const msistd::CSession& session);

    // The values the deferred actions must not log either (those of the
    // hidden properties): each that an added entry holds is carried in the
    // list, as an attribute of `links` (HiddenValueAttribute), for them to
    // learn. A value no entry holds stays out of the list and its properties.
    void CarryHiddenValues(std::vector<std::wstring> values);

    // Gives the `links` element the attribute `name` with `value`. False
    // when a DOM call failed.
    [[nodiscard]] bool SetRootAttribute(const std::wstring& name, const std::wstring& value);

    // Appends one `entry` element carrying the fields of `entry`, in the
    // order symlink, target, re_target, exclude, and existing when it is not
    // empty. False when a DOM call failed; the list is then unchanged (the
    // element is attached last).
    [[nodiscard]] bool Add(const LinkEntry& entry);

    // Logs the text of the `links` element and writes it into the seven
    // properties, each failure reported by the property write and the rest
    // still written. The document is given up once its text is had: the
    // writer holds nothing afterwards.
    void Publish(const msistd::CSession& session);

private:
    // Adds the hidden values the entries hold to `links`; false when a DOM
    // call failed.
    [[nodiscard]] bool AttachHiddenValues();

    xmldom::Document document;
    xmldom::Node links;  // made by the document but never attached to it
    std::vector<std::wstring> hiddenValues;
    std::vector<bool> hiddenValueHeld;  // by an added entry, one for each value
};

}  // namespace actions
