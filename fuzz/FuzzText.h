// Turns a fuzzer's bytes into wide text. UTF-8 sequences become the code
// point they spell, whatever it is (surrogates and overlong forms included,
// so the library meets text no converter would hand it); a byte that starts
// no sequence stands for itself. Readable corpora stay readable this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzztext {

inline std::wstring Decode(const uint8_t* data, size_t size) {
    std::wstring text;
    text.reserve(size);
    size_t i = 0;
    while (i < size) {
        const uint8_t lead = data[i];
        size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (lead >= 0xF5)
            length = 1;
        uint32_t point = length == 4   ? lead & 0x07u
                         : length == 3 ? lead & 0x0Fu
                         : length == 2 ? lead & 0x1Fu
                                       : lead;
        bool complete = i + length <= size;
        for (size_t k = 1; complete && k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                complete = false;
            else
                point = (point << 6) | (data[i + k] & 0x3Fu);
        }
        if (!complete || point > 0x10FFFF) {
            length = 1;
            point = lead;
        }
        text.push_back(static_cast<wchar_t>(point));
        i += length;
    }
    return text;
}

// The pieces of `text` between NUL characters (empty pieces kept).
inline std::vector<std::wstring> SplitAtNul(const std::wstring& text) {
    std::vector<std::wstring> pieces(1);
    for (wchar_t c : text) {
        if (c == L'\0')
            pieces.emplace_back();
        else
            pieces.back().push_back(c);
    }
    return pieces;
}

}  // namespace fuzztext
