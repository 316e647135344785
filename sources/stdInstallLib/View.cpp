#include "View.h"

#include "CallCheck.h"
#include "Record.h"

namespace msistd {

CView::CView(MSIHANDLE view) : CMSIHANDLE(view, true) {}

UINT CView::Execute() const {
    return MSISTD_CHECKED_CALL(MsiViewExecute( MsiHandle(), 0 ), L"msistd::CView::Execute");
}

// The end of the rows, like a failure, gives a record without a handle.
CRecord CView::Fetch() const {
    MSIHANDLE record = 0;
    MSISTD_CHECKED_CALL(MsiViewFetch( MsiHandle(), &record ), L"msistd::CView::Fetch");
    return CRecord(record);
}

}  // namespace msistd
