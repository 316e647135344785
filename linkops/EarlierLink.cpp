#include "linkops/EarlierLink.h"

#include <exception>

#include "linkops/LinkRemoval.h"
#include "linkops/LoggedChange.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathState.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/DecimalText.h"
#include "sources/stdInstallLib/KeptLastError.h"

namespace linkops {

namespace {

// Names tried for the kept link: the link's own name with this ending, then
// with a number, so that one left by an interrupted run does not stand in
// the way.
const wchar_t* const KeptEnding = L".tessaline-previous";
const int KeptNamesTried = 100;

}  // namespace

EarlierLink::~EarlierLink() {
    if (keptPath.empty() || std::uncaught_exceptions() <= unwinding)
        return;
    // A failure (memory running out) ends the entry. The system's call
    // throws nothing; a stand-in's may, and a destructor must not let it
    // through.
    try {
        const msistd::KeptLastError keptError;
        // The one rename whose answer is not needed: unwinding, nothing may
        // be logged, and the kept link's announcement in the journal names
        // it for a rollback whether or not it goes back now.
        (void)kept.Rename(linkPath);
    } catch (...) {
    }
}

bool EarlierLink::MoveAside(const std::wstring& path, ChangeContext& context) {
    const msistd::CSession& session = context.session;
    const std::wstring link = StripTrailingSeparator(path);
    const std::wstring base = link + KeptEnding;
    std::wstring candidate = base;
    for (int number = 2; InspectPath(candidate).kind != PathKind::Missing; ++number) {
        if (number > KeptNamesTried) {
            session.Log(L"Error: Can not find a free name beside the earlier link: " + base);
            return false;
        }
        candidate = base + L"-" + msistd::DecimalText(number);
    }
    JournalEntry keeping;
    keeping.kind = JournalEntry::Kind::EarlierLinkKept;
    keeping.path = link;
    keeping.keptPath = candidate;
    if (!context.AnnounceLinkChange(keeping))
        return false;
    session.Log(L"Keeping the earlier link as " + candidate + L" until the new one is made");
    const bool moved = LoggedChange(L"MoveFile", session, [&] {
        return kept.Open(link) && kept.IsLink() && kept.Rename(candidate);
    });
    if (!moved) {
        kept.Close();
        return false;
    }
    linkPath = link;
    keptPath = candidate;
    unwinding = std::uncaught_exceptions();
    return true;
}

void EarlierLink::Discard(ChangeContext& context) {
    if (keptPath.empty())
        return;
    const std::wstring keptAt = keptPath;
    keptPath.clear();
    kept.Close();
    if (!RemoveLinkAtFullPath(keptAt, context).LinkGone())
        context.session.Log(L"Error: Can not remove the earlier link, it stays at " + keptAt);
}

std::wstring EarlierLink::Keep(const msistd::CSession& session) {
    std::wstring keptAt;
    keptAt.swap(keptPath);
    kept.Close();
    if (!keptAt.empty())
        session.Log(L"The earlier link stays at " + keptAt +
                    L" until the installation is committed");
    return keptAt;
}

void EarlierLink::PutBack(const msistd::CSession& session) {
    if (keptPath.empty())
        return;
    const std::wstring keptAt = keptPath;
    keptPath.clear();
    session.Log(L"Putting the earlier link back: " + linkPath);
    const bool restored = LoggedChange(L"MoveFile", session, [&] { return kept.Rename(linkPath); });
    kept.Close();
    if (restored)
        session.Log(L"The earlier link is restored: " + linkPath);
    else
        session.Log(L"Error: Can not restore the earlier link, it stays at " + keptAt);
}

}  // namespace linkops
