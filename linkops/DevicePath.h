// Paths that name a device or an alternate data stream instead of a file or
// directory, as Windows reads them ("File path formats on Windows systems",
// "Naming Files, Paths, and Namespaces"; installer-facts.md, "Paths as
// Windows reads them"). No link belongs at such a path, nor points there.
#pragma once

#include <string>

namespace linkops {

enum class DeviceKind {
    None,        // a file or directory path
    Device,      // the device namespace ("\\.\", "\\?\GLOBALROOT", "\\?\" before
                 // anything but a drive, UNC or a volume) or a reserved
                 // device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, also
                 // with an extension or trailing dots and blanks) as a component
    DataStream,  // "name:stream" after the drive
};

struct DeviceName {
    DeviceKind kind = DeviceKind::None;
    std::wstring part;  // the prefix or the component that names it, as written
};

// What `path` (absolute or relative; either slash separates) names beside
// files and directories: the first such part, from the left.
DeviceName FindDeviceName(const std::wstring& path);

}  // namespace linkops
