#include "LinkSchedule.h"

#include "linkops/PathHelpers.h"
#include "module/CollapseBackslashes.h"
#include "platform/xml/XmlCharacters.h"
#include "tools/package/SessionProperties.h"

namespace tessaline {

ScheduledLink ScheduleLink(MSIHANDLE session, const LinkTableRow& row) {
    ScheduledLink link;
    link.symlink = CollapseBackslashes(package::FormatText(session, row.symlink));
    link.target = CollapseBackslashes(package::FormatText(session, row.target));
    link.condition = MsiEvaluateConditionW(session, row.condition.c_str());
    if (linkops::IsAbsolutePath(link.symlink) &&
        linkops::FullPath(link.symlink, link.symlinkFullPath) && !link.target.empty())
        linkops::FullTargetPath(link.symlinkFullPath, link.target, link.targetFullPath);
    if (link.symlink.empty() || link.target.empty())
        link.outcome = LinkOutcome::NothingToLink;
    else if (link.condition == MSICONDITION_FALSE)
        link.outcome = LinkOutcome::ConditionFalse;
    else if (link.condition != MSICONDITION_TRUE && link.condition != MSICONDITION_NONE)
        link.outcome = LinkOutcome::ConditionError;
    else if (!linkops::IsAbsolutePath(link.symlink))
        link.outcome = LinkOutcome::NotAbsolute;
    else if (!xmldom::IsXmlText(link.symlink) || !xmldom::IsXmlText(link.target) ||
             !xmldom::IsXmlText(row.reTarget) || !xmldom::IsXmlText(row.exclude))
        link.outcome = LinkOutcome::NotXmlText;
    return link;
}

std::wstring OutcomeText(LinkOutcome outcome) {
    switch (outcome) {
    case LinkOutcome::Scheduled:
        return L"";
    case LinkOutcome::NothingToLink:
        return L"the link or the target formats to nothing";
    case LinkOutcome::ConditionFalse:
        return L"the condition is false";
    case LinkOutcome::ConditionError:
        return L"the condition does not parse";
    case LinkOutcome::NotAbsolute:
        return L"the link path is not an absolute path";
    case LinkOutcome::NotXmlText:
        return L"a value holds a character the link list cannot carry";
    }
    return L"";
}

std::wstring ConditionText(MSICONDITION condition) {
    switch (condition) {
    case MSICONDITION_TRUE:
        return L"true";
    case MSICONDITION_FALSE:
        return L"false";
    case MSICONDITION_NONE:
        return L"none";
    default:
        return L"error";
    }
}

}  // namespace tessaline
