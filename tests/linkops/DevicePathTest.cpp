#include <gtest/gtest.h>

#include <string>

#include "linkops/DevicePath.h"

namespace {

using linkops::DeviceKind;

struct DeviceCase {
    const wchar_t* path;
    DeviceKind kind;
    const wchar_t* part;
};

TEST(DevicePath, DevicesAndStreamsAreFoundWhereverWindowsReadsThem) {
    const DeviceCase cases[] = {
        // The device namespace, either slash.
        {L"\\\\.\\C:\\links\\x", DeviceKind::Device, L"\\\\.\\"},
        {L"//./pipe/x", DeviceKind::Device, L"//./"},
        {L"\\\\.", DeviceKind::Device, L"\\\\."},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\x", DeviceKind::Device,
         L"\\\\?\\GLOBALROOT"},
        {L"\\\\?\\globalroot", DeviceKind::Device, L"\\\\?\\globalroot"},
        {L"\\\\?\\PhysicalDrive0", DeviceKind::Device, L"\\\\?\\PhysicalDrive0"},
        {L"\\\\?\\", DeviceKind::Device, L"\\\\?\\"},
        // Reserved names in any folder, with an extension, trailing dots and
        // blanks, any case; COM and LPT with a digit from 1 (superscripts too).
        {L"C:\\links\\CON", DeviceKind::Device, L"CON"},
        {L"C:\\links\\prn.txt", DeviceKind::Device, L"prn.txt"},
        {L"C:\\Aux\\x", DeviceKind::Device, L"Aux"},
        {L"C:\\links\\nul.tar.gz", DeviceKind::Device, L"nul.tar.gz"},
        {L"C:\\links\\NUL .log", DeviceKind::Device, L"NUL .log"},
        {L"C:\\links\\com1. .", DeviceKind::Device, L"com1. ."},
        {L"C:\\links\\COM9", DeviceKind::Device, L"COM9"},
        {L"C:\\links\\lpt1 ", DeviceKind::Device, L"lpt1 "},
        {L"C:\\links\\LPT\u00B2", DeviceKind::Device, L"LPT\u00B2"},
        {L"..\\con", DeviceKind::Device, L"con"},
        {L"\\\\server\\share\\aux", DeviceKind::Device, L"aux"},
        {L"\\\\?\\C:\\links\\con", DeviceKind::Device, L"con"},
        {L"C:\\links\\CON:", DeviceKind::Device, L"CON:"},
        // A colon after the drive names a stream.
        {L"C:\\links\\file:stream", DeviceKind::DataStream, L"file:stream"},
        {L"C:\\data::$DATA", DeviceKind::DataStream, L"data::$DATA"},
        {L"C:\\a:b\\c", DeviceKind::DataStream, L"a:b"},
        {L"x:y:z", DeviceKind::DataStream, L"y:z"},
        {L"\\\\?\\C:\\a\\b:c", DeviceKind::DataStream, L"b:c"},
        // Files and directories.
        {L"C:\\links\\console", DeviceKind::None, L""},
        {L"C:\\links\\COM10", DeviceKind::None, L""},
        {L"C:\\links\\COM0", DeviceKind::None, L""},
        {L"C:\\links\\lpt", DeviceKind::None, L""},
        {L"C:\\links\\nul-x", DeviceKind::None, L""},
        {L"C:\\links\\ con", DeviceKind::None, L""},
        {L"C:x", DeviceKind::None, L""},
        {L"\\\\?\\C:\\links\\x", DeviceKind::None, L""},
        {L"\\\\?\\UNC\\server\\share\\x", DeviceKind::None, L""},
        {L"\\\\?\\UNC\\con\\aux", DeviceKind::None, L""},
        {L"\\\\?\\Volume{26a21bda-a627-11d7-9931-806e6f6e6963}\\x", DeviceKind::None, L""},
        {L"\\\\con\\nul", DeviceKind::None, L""},
        {L"..\\Apps\\App 1.2", DeviceKind::None, L""},
        {L"", DeviceKind::None, L""},
    };
    for (const DeviceCase& c : cases) {
        const linkops::DeviceName name = linkops::FindDeviceName(c.path);
        EXPECT_EQ(name.kind, c.kind) << c.path;
        EXPECT_EQ(name.part, c.part) << c.path;
    }
}

}  // namespace
