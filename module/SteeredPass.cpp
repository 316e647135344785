#include "module/SteeredPass.h"

#include "linkops/PathHelpers.h"

namespace actions {

namespace {

const wchar_t* const NotActedOn =
    L"Not acted on: a user without administrator rights started this pass, ";

}  // namespace

bool GuardsSteeredPass(const RunSettings& settings) {
    return settings.userSteered && !settings.firstInstallation;
}

bool ActsOnEntry(const LinkEntry& entry, EntryWork& work) {
    if (!GuardsSteeredPass(work.settings))
        return true;
    const RememberedLink* remembered = work.record ? work.record->Find(entry.symlink) : nullptr;
    if (!remembered) {
        work.changes.session.Log(std::wstring(NotActedOn) +
                                 L"and the product's record holds no link at " + entry.symlink);
        return false;
    }
    if (!linkops::SamePath(remembered->listedTarget, entry.target)) {
        work.changes.session.Log(std::wstring(NotActedOn) +
                                 L"and the target differs from the one the link was made from: " +
                                 entry.symlink + L": made from " + remembered->listedTarget +
                                 L", now " + entry.target);
        return false;
    }
    return true;
}

void NoteLinksLeftAsMade(EntryWork& work) {
    if (!GuardsSteeredPass(work.settings) || !work.record)
        return;
    for (const auto& known : work.record->All())
        if (!known.second.seen)
            work.changes.session.Log(
                L"Left as it was made, its row names another link in this pass: symlink = " +
                known.second.path + L", target = " + known.second.listedTarget);
}

}  // namespace actions
