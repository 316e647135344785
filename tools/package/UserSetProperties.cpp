/*
 * Decides by name alone whether a property value from an ordinary user is kept. UserMaySet first
 * demands a public name, then accepts it through the package-wide switch, the built-in list or the
 * package's own list. The functions keep no state, and names are compared with their case.
 */
#include "UserSetProperties.h"

#include <cwctype>
#include <sstream>

namespace package {

// Digits and underscores pass, as only lower-case letters are refused: MY_DIR2 is public, MyDir is
// not.
bool IsPublicProperty(const std::wstring& name) {
    if (name.empty())
        return false;
    for (const wchar_t c : name)
        if (std::iswlower(static_cast<wint_t>(c)))
            return false;
    return true;
}

bool IsRestrictedPublicProperty(const std::wstring& name) {
    // The default list of "Restricted Public Properties".
    static const wchar_t* const kNames[] = {
        L"ACTION",          L"AFTERREBOOT",
        L"ALLUSERS",        L"EXECUTEACTION",
        L"EXECUTEMODE",     L"FILEADDDEFAULT",
        L"FILEADDLOCAL",    L"FILEADDSOURCE",
        L"INSTALLLEVEL",    L"LIMITUI",
        L"LOGACTION",       L"NOCOMPANYNAME",
        L"NOUSERNAME",      L"MSIENFORCEUPGRADECOMPONENTRULES",
        L"MSIINSTANCEGUID", L"MSINEWINSTANCE",
        L"MSIPATCHREMOVE",  L"PATCH",
        L"PRIMARYFOLDER",   L"PROMPTROLLBACKCOST",
        L"REBOOT",          L"REINSTALL",
        L"REINSTALLMODE",   L"RESUME",
        L"SEQUENCE",        L"SHORTFILENAMES",
        L"TRANSFORMS",      L"TRANSFORMSATSOURCE",
    };
    for (const wchar_t* restricted : kNames)
        if (name == restricted)
            return true;
    return false;
}

bool UserMaySet(const std::wstring& name, const std::wstring& secureCustomProperties,
                bool enableUserControl) {
    // Comes first so that neither enableUserControl nor the package's list can let through a name
    // with a lower-case letter.
    if (!IsPublicProperty(name))
        return false;
    if (enableUserControl || IsRestrictedPublicProperty(name))
        return true;
    // Pieces are compared whole, spaces included. An empty piece, as in A;;B, matches nothing
    // because an empty name was refused above.
    std::wistringstream names(secureCustomProperties);
    for (std::wstring secure; std::getline(names, secure, L';');)
        if (secure == name)
            return true;
    return false;
}

}  // namespace package
