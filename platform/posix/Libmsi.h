// What the code that calls libmsi directly shares (the package stand-in and
// the tools that write packages): owners of libmsi's objects and errors, and
// a quiet log.
#pragma once

#include <libmsi.h>

#include <memory>
#include <string>

namespace standin {

// libmsi logs a warning or a critical message for every missing table and
// every column it cannot fetch, in the normal course of answering a query.
// Those are answers, not faults, and would bury the output; they are dropped
// unless TESSALINE_LIBMSI_LOG=1 asks to see them. Call before using libmsi.
void QuietLibmsiOnce();

// Owns a GError; Take() hands the address for a libmsi call.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ~ErrorSlot() { Clear(); }
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;

    GError** Take() {
        Clear();
        return &error_;
    }
    const GError* Get() const { return error_; }
    std::string Message() const { return error_ && error_->message ? error_->message : ""; }

private:
    void Clear() {
        if (error_)
            g_error_free(error_);
        error_ = nullptr;
    }
    GError* error_ = nullptr;
};

template <typename T>
struct Unref {
    void operator()(T* object) const {
        if (object)
            g_object_unref(object);
    }
};
// Any GObject: a GIO stream or file, a libgcab cabinet.
template <typename T>
using GObjectOwner = std::unique_ptr<T, Unref<T>>;
using QueryOwner = std::unique_ptr<LibmsiQuery, Unref<LibmsiQuery>>;
using RecordOwner = std::unique_ptr<LibmsiRecord, Unref<LibmsiRecord>>;
using DatabaseOwner = std::unique_ptr<LibmsiDatabase, Unref<LibmsiDatabase>>;
using SummaryOwner = std::unique_ptr<LibmsiSummaryInfo, Unref<LibmsiSummaryInfo>>;

}  // namespace standin
