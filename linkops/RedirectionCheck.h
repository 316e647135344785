// An action that holds administrator rights must not be steered by a link
// that an ordinary user could have made: a user who may create folders in
// C:\ProgramData could make C:\ProgramData\Vendor a junction to System32 and
// have the action create, and later remove, links and folders there. Before
// such an action makes a directory or a link, removes a link, or lists a
// directory, it checks the levels of the path: a reparse point on the way
// is followed only when SYSTEM, the Administrators group or TrustedInstaller
// owns it. An action that runs as the user who started the installation
// follows links as the user may, and checks nothing.
#pragma once

#include <string>

#include "sources/stdInstallLib/Session.h"

namespace linkops {

class RedirectionCheck {
public:
    // Reads whether the action runs elevated (ActionElevation.h), once for
    // the checks this object makes.
    explicit RedirectionCheck(const msistd::CSession& session);
    RedirectionCheck(const RedirectionCheck&) = delete;
    RedirectionCheck& operator=(const RedirectionCheck&) = delete;

    // Whether the action may work at `path`, a full path (PathHelpers.h).
    // Reads each level of the path (the drive or share root is none) from
    // the root down, `path` itself included, until one is missing: every
    // level is read once, and nothing can stand below a missing one. False, with one line that
    // names the level and says why, when a level is a reparse point (a link, a junction, any kind)
    // whose owner is not SYSTEM, Administrators or TrustedInstaller, when its owner cannot be read,
    // or when the level itself cannot be read. Always true when the action is not elevated.
    [[nodiscard]] bool Allows(const std::wstring& path);

    // Where, in the path the last Allows read, the first missing level ends
    // (its length): the path does not exist. npos when every level was
    // there, and when nothing was read.
    std::wstring::size_type MissingLevelEnd() const { return missingLevelEnd; }

    // Whether the action runs elevated, as read when the check was made.
    bool Elevated() const { return elevated; }

private:
    enum class Level { Followed, Missing, Refused };

    // `level` as the system reads it, `named` as the lines name it.
    Level CheckLevel(const wchar_t* level, const std::wstring& named);
    [[nodiscard]] bool OwnerIsTrusted(const wchar_t* level, const std::wstring& named);
    void Refuse(const std::wstring& level, const std::wstring& why);

    const msistd::CSession& session;
    bool elevated;
    std::wstring::size_type missingLevelEnd = std::wstring::npos;
};

}  // namespace linkops
