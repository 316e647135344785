#include "Database.h"

#include "CallCheck.h"
#include "View.h"

namespace msistd {

CDatabase::CDatabase(MSIHANDLE database) : CMSIHANDLE(database, true) {}

CView CDatabase::OpenView(const std::wstring& query) const {
    MSIHANDLE view = 0;  // clang-format off
    MSISTD_CHECKED_CALL(MsiDatabaseOpenViewW( MsiHandle(), query.c_str(), &view ),
                        L"msistd::CDatabase::OpenView");  // clang-format on
    return CView(view);
}

}  // namespace msistd
