// tessaline.exe: the authoring command on Windows. Arguments arrive in
// UTF-16 and go on as UTF-8, the form the command's paths take on both
// builds; output is written as the Linux build writes it (UTF-8, "\n").
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <iostream>

#include "Tessaline.h"
#include "platform/posix/WideText.h"

namespace {

// The folder of this executable, where `add` starts looking for the DLL.
std::string CommandDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return ".";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::wstring::size_type separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? "." : standin::ToUtf8(path.substr(0, separator));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    try {
        std::vector<std::string> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.push_back(standin::ToUtf8(argv[i]));
        return tessaline::RunTessaline(arguments, CommandDirectory(), std::cout, std::cerr);
    } catch (const std::exception& failure) {
        std::cerr << "tessaline: " << failure.what() << '\n';
        return 1;
    }
}
