#include "View.h"

#include "CallCheck.h"
#include "Record.h"

namespace msistd {

CView::CView(MSIHANDLE view) : CMSIHANDLE(view, true) {}

UINT CView::Execute() const {  // clang-format off
    return MSISTD_CHECKED_CALL(MsiViewExecute( MsiHandle(), 0 ), L"msistd::CView::Execute");  // clang-format on
}

// The end of the rows, like a failure, gives a record without a handle.
CRecord CView::Fetch() const {
    MSIHANDLE record = 0;  // clang-format off
    MSISTD_CHECKED_CALL(MsiViewFetch( MsiHandle(), &record ), L"msistd::CView::Fetch");  // clang-format on
    return CRecord(record);
}

}  // namespace msistd
