// The one seam between the library and the system it runs on.
// On Windows it is the SDK; elsewhere the stand-ins under platform/posix,
// which declare only what the library calls, with the documented values.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <objbase.h>
#include <winioctl.h>
#include <msi.h>
#include <msiquery.h>
#include <aclapi.h>
#include <sddl.h>
#else
#include "posix/WinTypes.h"
#include "posix/Kernel32Api.h"
#include "posix/Advapi32Api.h"
#include "posix/MsiApi.h"
#include "posix/Ole32Api.h"
#endif
