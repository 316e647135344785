/*
 * Gets stream data out of a package through libmsi, either into memory or into a file. ReadBinary
 * works on a database that is already open, while SaveStream opens the package itself from its
 * path. Both look the row up by name with a query parameter, fetch one record and take the stream
 * from its field 1.
 */
#include "PackageStreams.h"

#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/Libmsi.h"
#include "platform/posix/WideText.h"

namespace package {

namespace {

// Reads all of `input` onto the end of `bytes`; false on a read error.
bool ReadAll(GInputStream* input, std::string& bytes) {
    char buffer[64 * 1024];
    for (;;) {
        // A read may return fewer bytes than the buffer holds, so only 0 counts as the end and a
        // negative result as an error.
        const gssize read = g_input_stream_read(input, buffer, sizeof(buffer), nullptr, nullptr);
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(read));
    }
}

}  // namespace

// Both overloads share one body; a handle that yields no libmsi database fails on the null check
// there.
bool ReadBinary(MSIHANDLE database, const std::wstring& name, std::string& bytes) {
    return ReadBinary(standin::LibmsiDatabaseOf(database), name, bytes);
}

bool ReadBinary(LibmsiDatabase* native, const std::wstring& name, std::string& bytes) {
    if (!native)
        return false;
    standin::ErrorSlot slot;
    const standin::QueryOwner query(
        libmsi_query_new(native, "SELECT `Data` FROM `Binary` WHERE `Name` = ?", slot.Take()));
    const standin::RecordOwner parameters(libmsi_record_new(1));
    const std::string utf8Name = standin::ToUtf8(name);
    // The checks run left to right, so a null query is never executed. Field 1 of the parameter
    // record fills the single "?" of the query.
    if (!query || !libmsi_record_set_string(parameters.get(), 1, utf8Name.c_str()) ||
        !libmsi_query_execute(query.get(), parameters.get(), slot.Take()))
        return false;
    const standin::RecordOwner row(libmsi_query_fetch(query.get(), slot.Take()));
    libmsi_query_close(query.get(), nullptr);
    if (!row)
        return false;
    const standin::GObjectOwner<GInputStream> input(libmsi_record_get_stream(row.get(), 1));
    // Cleared only once the row is found: an earlier failure leaves the caller's bytes as they
    // were, while a failed read can leave part of the data.
    bytes.clear();
    return input && ReadAll(input.get(), bytes);
}

bool SaveStream(const std::string& packagePath, const std::wstring& name, const std::string& toFile,
                std::string& error) {
    standin::QuietLibmsiOnce();
    standin::ErrorSlot slot;
    const standin::DatabaseOwner database(
        libmsi_database_new(packagePath.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, slot.Take()));
    if (!database) {
        error = "cannot read the package: " + slot.Message();
        return false;
    }
    // The name goes in as a parameter: it comes from the package and may
    // hold a quote.
    const standin::QueryOwner query(libmsi_query_new(
        database.get(), "SELECT `Data` FROM `_Streams` WHERE `Name` = ?", slot.Take()));
    const standin::RecordOwner parameters(libmsi_record_new(1));
    const std::string utf8Name = standin::ToUtf8(name);
    if (!query || !libmsi_record_set_string(parameters.get(), 1, utf8Name.c_str()) ||
        !libmsi_query_execute(query.get(), parameters.get(), slot.Take())) {
        error = "cannot read the package's streams: " + slot.Message();
        return false;
    }
    const standin::RecordOwner row(libmsi_query_fetch(query.get(), slot.Take()));
    libmsi_query_close(query.get(), nullptr);
    if (!row) {
        error = "the package holds no stream '" + utf8Name + "'";
        return false;
    }
    const standin::GObjectOwner<GInputStream> input(libmsi_record_get_stream(row.get(), 1));
    const standin::GObjectOwner<GFile> file(g_file_new_for_path(toFile.c_str()));
    // No etag and no backup are asked for, so an existing file is replaced whatever its state.
    // With REPLACE_DESTINATION a link at that path is itself replaced, not followed.
    const standin::GObjectOwner<GFileOutputStream> output(g_file_replace(
        file.get(), nullptr, FALSE, G_FILE_CREATE_REPLACE_DESTINATION, nullptr, slot.Take()));
    // Null streams are caught before the splice uses them. The splice closes both ends, so an
    // error on closing the file also gives a negative result. An empty stream copies 0 bytes and
    // counts as success.
    if (!input || !output ||
        g_output_stream_splice(
            G_OUTPUT_STREAM(output.get()), input.get(),
            static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                  G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
            nullptr, slot.Take()) < 0) {
        error = "cannot copy the stream '" + utf8Name + "' to " + toFile + ": " + slot.Message();
        return false;
    }
    return true;
}

}  // namespace package
