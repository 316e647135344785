/*
 * Makes test input with libgcab and libmsi: it packs texts held in memory into a cabinet on disk,
 * and inserts a file on disk into a package as a stream. In both paths the library calls report
 * through one ErrorSlot. The first failure ends the work, and its message goes into `error` behind
 * the name of what could not be made.
 */
#include "TestCabinet.h"

#include <libgcab.h>

#include "platform/posix/Libmsi.h"

namespace simtest {

using standin::ErrorSlot;
using standin::GObjectOwner;

bool WriteCabinet(const std::string& path, const std::map<std::string, std::string>& files,
                  std::string& error) {
    ErrorSlot slot;
    const GObjectOwner<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    for (const auto& file : files) {
        GBytes* bytes = g_bytes_new(file.second.data(), file.second.size());
        const GObjectOwner<GCabFile> entry(gcab_file_new_with_bytes(file.first.c_str(), bytes));
        // The entry holds its own reference to the bytes, so the local one is dropped at once,
        // before the early return below.
        g_bytes_unref(bytes);
        if (!gcab_folder_add_file(folder.get(), entry.get(), FALSE, nullptr, slot.Take())) {
            error = "cannot add " + file.first + ": " + slot.Message();
            return false;
        }
    }
    const GObjectOwner<GCabCabinet> cabinet(gcab_cabinet_new());
    const GObjectOwner<GFile> target(g_file_new_for_path(path.c_str()));
    const GObjectOwner<GFileOutputStream> output(g_file_replace(
        target.get(), nullptr, FALSE, G_FILE_CREATE_REPLACE_DESTINATION, nullptr, slot.Take()));
    // The order matters: the folder must be in the cabinet before it is written, and the close is
    // checked because buffered output can still fail there. The first failure skips the rest, so
    // the slot holds its message.
    if (!output || !gcab_cabinet_add_folder(cabinet.get(), folder.get(), slot.Take()) ||
        !gcab_cabinet_write_simple(cabinet.get(), G_OUTPUT_STREAM(output.get()), nullptr, nullptr,
                                   nullptr, slot.Take()) ||
        !g_output_stream_close(G_OUTPUT_STREAM(output.get()), nullptr, slot.Take())) {
        error = "cannot write " + path + ": " + slot.Message();
        return false;
    }
    return true;
}

bool AddStream(const std::string& package, const std::string& name, const std::string& file,
               std::string& error) {
    standin::QuietLibmsiOnce();
    ErrorSlot slot;
    // In transacted mode the insert reaches the package only with the commit below.
    const standin::DatabaseOwner database(libmsi_database_new(
        package.c_str(), LIBMSI_DB_FLAGS_TRANSACT, package.c_str(), slot.Take()));
    // Without a database the query stays null, which makes `stored` false and keeps the commit
    // from running on a null database.
    const standin::QueryOwner query(
        database
            ? libmsi_query_new(database.get(),
                               "INSERT INTO `_Streams` (`Name`, `Data`) VALUES (?, ?)", slot.Take())
            : nullptr);
    const standin::RecordOwner record(libmsi_record_new(2));
    // Record fields count from 1 and fill the two question marks in order.
    const bool stored = query && libmsi_record_set_string(record.get(), 1, name.c_str()) &&
                        libmsi_record_load_stream(record.get(), 2, file.c_str()) &&
                        libmsi_query_execute(query.get(), record.get(), slot.Take());
    if (query)
        libmsi_query_close(query.get(), nullptr);
    if (!stored || !libmsi_database_commit(database.get(), slot.Take())) {
        error = "cannot store the stream " + name + ": " + slot.Message();
        return false;
    }
    return true;
}

}  // namespace simtest
