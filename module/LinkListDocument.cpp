/*
 * Creates the link list's DOM document and words its failure line, and builds the numbered names
 * under which hidden values travel.
 */
#include "module/LinkListDocument.h"

#include "sources/stdInstallLib/CallCheck.h"
#include "sources/stdInstallLib/DecimalText.h"

namespace actions {

bool CreateLinkListDocument(xmldom::Document& document, const msistd::CSession& session) {
    if (document.Create())
        return true;
    // The last error is read before the logging call starts, since later system calls may
    // overwrite it.
    LogDocumentCreationFailure(session, GetLastError());
    return false;
}

void LogDocumentCreationFailure(const msistd::CSession& session, DWORD error) {
    session.Log(L"Failed: failed to create MSXML.DomDocument object: " +
                msistd::SystemErrorText(error));
}

std::wstring HiddenValueAttribute(size_t number) {
    return L"hidden" + msistd::DecimalText(number);
}

}  // namespace actions
