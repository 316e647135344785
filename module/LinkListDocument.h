// What the writer and the reader of the link list share.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/xml/XmlDom.h"
#include "sources/stdInstallLib/Session.h"

namespace actions {

// Creates `document`; when it cannot be had, logs why to `session` (the
// system's text of the thread's last error) and answers false.
[[nodiscard]] bool CreateLinkListDocument(xmldom::Document& document,
                                          const msistd::CSession& session);

// Logs that the document could not be created, `error` being the thread's
// last error at that moment.
void LogDocumentCreationFailure(const msistd::CSession& session, DWORD error);

// The attribute of the root element that carries the list's hidden value
// number `number` (from 1): "hidden1", "hidden2"...
std::wstring HiddenValueAttribute(size_t number);

}  // namespace actions
