#include "Cabinet.h"

#include <libgcab.h>

#include "platform/posix/Libmsi.h"

namespace package {
namespace {

struct Selection {
    const std::map<std::string, std::string>& wanted;
    std::set<std::string>& extracted;
};

// Called by libgcab for each file of the cabinet: extract it or pass over it.
gboolean SelectFile(GCabFile* file, gpointer data) {
    Selection& selection = *static_cast<Selection*>(data);
    const char* name = gcab_file_get_name(file);
    const auto found = selection.wanted.find(name ? name : "");
    if (found == selection.wanted.end())
        return FALSE;
    gcab_file_set_extract_name(file, found->second.c_str());
    selection.extracted.insert(found->first);
    return TRUE;
}

}  // namespace

bool ExtractCabinet(const std::string& cabinetPath, const std::string& directory,
                    const std::map<std::string, std::string>& wanted,
                    std::set<std::string>& extracted, std::string& error) {
    standin::ErrorSlot slot;
    const standin::GObjectOwner<GFile> source(g_file_new_for_path(cabinetPath.c_str()));
    const standin::GObjectOwner<GFileInputStream> input(
        g_file_read(source.get(), nullptr, slot.Take()));
    if (!input) {
        error = slot.Message();
        return false;
    }
    const standin::GObjectOwner<GCabCabinet> cabinet(gcab_cabinet_new());
    if (!gcab_cabinet_load(cabinet.get(), G_INPUT_STREAM(input.get()), nullptr, slot.Take())) {
        error = "not a cabinet: " + slot.Message();
        return false;
    }
    const standin::GObjectOwner<GFile> target(g_file_new_for_path(directory.c_str()));
    Selection selection{wanted, extracted};
    if (!gcab_cabinet_extract_simple(cabinet.get(), target.get(), SelectFile, &selection, nullptr,
                                     slot.Take())) {
        error = slot.Message();
        return false;
    }
    return true;
}

}  // namespace package
