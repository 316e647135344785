// The properties a user without administrator rights hands to an
// installation that runs with elevated privileges (a repair of a product
// installed for all users, say): only the restricted public properties the
// installer lists, those the package adds in SecureCustomProperties, or
// every public property when the package sets EnableUserControl
// ("Restricted Public Properties" in the installer's documentation).
#pragma once

#include <string>

#include "platform/Platform.h"

namespace package {

// Whether `name` is a public property (no lower-case letter).
bool IsPublicProperty(const std::wstring& name);

// Whether such a user's value of `name` reaches the installation, with the
// package's SecureCustomProperties (names separated by ";") and whether it
// sets EnableUserControl.
bool UserMaySet(const std::wstring& name, const std::wstring& secureCustomProperties,
                bool enableUserControl);

// Whether `name` is one of the installer's default restricted public
// properties (ACTION, ALLUSERS, REINSTALL, TRANSFORMS...).
bool IsRestrictedPublicProperty(const std::wstring& name);

}  // namespace package
