// Reads directory names, one a line (UTF-8), and writes them in the order
// SortByVersion gives them: the library's own order, newest last. A line end
// of "\r\n" is taken as "\n"; the last line needs no line end.
//
// Reading and writing are kept cheap (one reused buffer each way, ASCII lines
// widened and narrowed in place), so that the time is the order's own.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "linkops/VersionOrder.h"
#include "platform/posix/WideText.h"

namespace {

constexpr size_t BufferSize = 1 << 16;

bool IsAscii(const char* begin, const char* end) {
    unsigned char any = 0;
    for (; begin != end; ++begin)
        any |= static_cast<unsigned char>(*begin);
    return any < 0x80;
}

void AddName(std::vector<std::wstring>& names, const char* begin, const char* end) {
    if (end != begin && end[-1] == '\r')
        --end;
    if (IsAscii(begin, end))
        names.emplace_back(begin, end);
    else
        names.push_back(standin::FromUtf8(std::string(begin, end)));
}

// Every line of `in`, read a buffer at a time.
std::vector<std::wstring> ReadNames(std::FILE* in) {
    std::vector<std::wstring> names;
    std::string pending;  // a line that runs on into the next buffer
    std::vector<char> buffer(BufferSize);
    for (size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
        const char* begin = buffer.data();
        const char* const end = begin + read;
        for (const char* lineEnd; (lineEnd = std::find(begin, end, '\n')) != end;
             begin = lineEnd + 1) {
            if (pending.empty()) {
                AddName(names, begin, lineEnd);
            } else {
                pending.append(begin, lineEnd);
                AddName(names, pending.data(), pending.data() + pending.size());
                pending.clear();
            }
        }
        pending.append(begin, end);
    }
    if (!pending.empty())
        AddName(names, pending.data(), pending.data() + pending.size());
    return names;
}

// Writes every name and a line end, a buffer at a time.
bool WriteNames(std::FILE* out, const std::vector<std::wstring>& names) {
    std::string buffer;
    buffer.reserve(BufferSize + 1024);
    for (const std::wstring& name : names) {
        if (std::all_of(name.begin(), name.end(),
                        [](wchar_t c) { return static_cast<unsigned long>(c) < 0x80; }))
            buffer.append(name.begin(), name.end());
        else
            buffer += standin::ToUtf8(name);
        buffer += '\n';
        if (buffer.size() >= BufferSize) {
            if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
                return false;
            buffer.clear();
        }
    }
    return std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size() &&
           std::fflush(out) == 0;
}

}  // namespace

int main() {
    // Left to the end of the process on purpose: freeing a million strings one
    // by one would only add time that is no part of the order.
    auto* names = new std::vector<std::wstring>(ReadNames(stdin));
    linkops::SortByVersion(*names);
    return WriteNames(stdout, *names) ? 0 : 1;
}
