#include "PackageSummary.h"

#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/Libmsi.h"
#include "platform/posix/WideText.h"

namespace package {

std::wstring SummaryTemplate(_LibmsiDatabase* database) {
    if (!database)
        return std::wstring();
    standin::ErrorSlot slot;
    const standin::SummaryOwner summary(libmsi_summary_info_new(database, 0, slot.Take()));
    if (!summary)
        return std::wstring();
    // libmsi answers a property that holds no string with a pointer that is
    // not one: ask for the type first.
    if (libmsi_summary_info_get_property_type(summary.get(), LIBMSI_PROPERTY_TEMPLATE,
                                              slot.Take()) != LIBMSI_PROPERTY_TYPE_STRING)
        return std::wstring();
    const gchar* text =
        libmsi_summary_info_get_string(summary.get(), LIBMSI_PROPERTY_TEMPLATE, slot.Take());
    return text && !slot.Get() ? standin::FromUtf8(text) : std::wstring();
}

std::wstring SummaryTemplate(MSIHANDLE database) {
    return SummaryTemplate(standin::LibmsiDatabaseOf(database));
}

}  // namespace package
