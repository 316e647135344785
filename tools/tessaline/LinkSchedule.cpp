/*
 * Works out for one row what becomes of its link: the formatted paths, the condition's result, the
 * decision and the full paths.
 */
#include "LinkSchedule.h"

#include "linkops/PathHelpers.h"
#include "module/CollapseBackslashes.h"
#include "tools/package/SessionProperties.h"

namespace tessaline {

ScheduledLink ScheduleLink(MSIHANDLE session, const LinkTableRow& row) {
    ScheduledLink link;
    link.symlink = actions::CollapseBackslashes(package::FormatText(session, row.symlink));
    link.target = actions::CollapseBackslashes(package::FormatText(session, row.target));
    link.condition = package::EvaluateCondition(session, row.condition);
    // DecideRow gets the paths both as the table writes them and as formatted, so the formatting
    // and the condition must be done before it runs.
    link.decision = actions::DecideRow({row.symlink, row.target},
                                       {link.symlink, link.target, row.reTarget, row.exclude, {}},
                                       link.condition);
    // The target's full path is built from the link's, so it stays empty when the link is not
    // absolute or the target is empty.
    if (linkops::IsAbsolutePath(link.symlink) &&
        linkops::FullPath(link.symlink, link.symlinkFullPath) && !link.target.empty())
        if (!linkops::FullTargetPath(link.symlinkFullPath, link.target, link.targetFullPath))
            link.targetFullPath.clear();  // not known: nothing is shown for it
    return link;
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
