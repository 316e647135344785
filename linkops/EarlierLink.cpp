#include "linkops/EarlierLink.h"

#include "linkops/LinkRemoval.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathState.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/DecimalText.h"
#include "sources/stdInstallLib/KeptLastError.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

namespace {

// Names tried for the kept link: the link's own name with this ending, then
// with a number, so that one left by an interrupted run does not stand in
// the way.
const wchar_t* const KeptEnding = L".tessaline-previous";
const int KeptNamesTried = 100;

// Renames `from` to `to` and logs the system's answer; true when it moved.
bool Move(const std::wstring& from, const std::wstring& to, const msistd::CSession& session) {
    SetLastError(ERROR_SUCCESS);  // a success need not clear an older error
    const bool moved = MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
    const DWORD lastError = GetLastError();
    session.Log(L"MoveFile return code: " + msistd::SystemMessageText(lastError));
    return moved;
}

}  // namespace

EarlierLink::~EarlierLink() {
    if (keptPath.empty())
        return;
    // Reached only while a failure (memory running out) ends the entry. The
    // system's call throws nothing; a stand-in's may, and a destructor must
    // not let it through.
    try {
        const msistd::KeptLastError kept;
        MoveFileExW(keptPath.c_str(), linkPath.c_str(), 0);
    } catch (...) {
    }
}

bool EarlierLink::MoveAside(const std::wstring& path, ChangeContext& context) {
    const msistd::CSession& session = context.session;
    const std::wstring base = StripTrailingSeparator(path) + KeptEnding;
    std::wstring candidate = base;
    for (int number = 2; InspectPath(candidate).kind != PathKind::Missing; ++number) {
        if (number > KeptNamesTried) {
            session.Log(L"Error: Can not find a free name beside the earlier link: " + base);
            return false;
        }
        candidate = base + L"-" + msistd::DecimalText(number);
    }
    JournalEntry kept;
    kept.kind = JournalEntry::Kind::EarlierLinkKept;
    kept.path = StripTrailingSeparator(path);
    kept.keptPath = candidate;
    if (!context.AnnounceLinkChange(kept))
        return false;
    session.Log(L"Keeping the earlier link as " + candidate + L" until the new one is made");
    if (!Move(StripTrailingSeparator(path), candidate, session))
        return false;
    linkPath = StripTrailingSeparator(path);
    keptPath = candidate;
    return true;
}

void EarlierLink::Discard(ChangeContext& context) {
    if (keptPath.empty())
        return;
    const std::wstring kept = keptPath;
    keptPath.clear();
    if (!RemoveLink(kept, context).LinkGone())
        context.session.Log(L"Error: Can not remove the earlier link, it stays at " + kept);
}

std::wstring EarlierLink::Keep(const msistd::CSession& session) {
    std::wstring kept;
    kept.swap(keptPath);
    if (!kept.empty())
        session.Log(L"The earlier link stays at " + kept + L" until the installation is committed");
    return kept;
}

void EarlierLink::PutBack(const msistd::CSession& session) {
    if (keptPath.empty())
        return;
    const std::wstring kept = keptPath;
    keptPath.clear();
    session.Log(L"Putting the earlier link back: " + linkPath);
    if (Move(kept, linkPath, session))
        session.Log(L"The earlier link is restored: " + linkPath);
    else
        session.Log(L"Error: Can not restore the earlier link, it stays at " + kept);
}

}  // namespace linkops
