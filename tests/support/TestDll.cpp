#include "TestDll.h"

#include <cstdint>

#include "TessalineVersion.h"

namespace testsupport {
namespace {

class Writer {
public:
    void At(size_t offset, uint64_t value, unsigned size) {
        if (bytes_.size() < offset + size)
            bytes_.resize(offset + size, '\0');
        for (unsigned i = 0; i < size; ++i)
            bytes_[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void Text(size_t offset, const std::string& text) {
        if (bytes_.size() < offset + text.size())
            bytes_.resize(offset + text.size(), '\0');
        bytes_.replace(offset, text.size(), text);
    }
    std::string Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

constexpr size_t kPe = 0x40;
constexpr size_t kRaw = 0x200;            // the section's place in the file
constexpr uint32_t kSectionRva = 0x1000;  // and in memory

}  // namespace

std::string TestDllBytes(const TestDll& dll) {
    Writer out;
    out.Text(0, "MZ");
    out.At(0x3C, kPe, 4);
    out.Text(kPe, std::string("PE\0\0", 4));
    const size_t optionalSize = dll.x64 ? 240 : 224;
    out.At(kPe + 4, dll.x64 ? 0x8664 : 0x014C, 2);
    out.At(kPe + 6, 1, 2);  // one section
    out.At(kPe + 20, optionalSize, 2);
    out.At(kPe + 22, 0x2000 | 0x0002, 2);  // a DLL, executable
    const size_t optional = kPe + 24;
    out.At(optional, dll.x64 ? 0x20B : 0x10B, 2);
    out.At(optional + (dll.x64 ? 108 : 92), 16, 4);  // data directories
    const size_t directories = optional + (dll.x64 ? 112 : 96);

    // The section: the export directory (40 bytes), the names' addresses,
    // the names, then the version resource's key and fixed file info.
    std::string section(40, '\0');
    const size_t addresses = section.size();
    section.resize(addresses + 4 * dll.exports.size(), '\0');
    for (size_t i = 0; i < dll.exports.size(); ++i) {
        const size_t at = section.size();
        section += dll.exports[i] + '\0';
        const uint32_t rva = kSectionRva + static_cast<uint32_t>(at);
        for (unsigned b = 0; b < 4; ++b)
            section[addresses + 4 * i + b] = static_cast<char>((rva >> (8 * b)) & 0xFF);
    }
    const auto put = [&section](size_t at, uint32_t value) {
        for (unsigned b = 0; b < 4; ++b)
            section[at + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
    };
    put(24, static_cast<uint32_t>(dll.exports.size()));       // NumberOfNames
    put(32, kSectionRva + static_cast<uint32_t>(addresses));  // AddressOfNames
    if (dll.withVersion) {
        std::array<unsigned, 4> version = dll.version;
        if (version == std::array<unsigned, 4>{})
            version = {TESSALINE_VERSION_MAJOR, TESSALINE_VERSION_MINOR, TESSALINE_VERSION_PATCH,
                       0};
        section += std::string("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
        while (section.size() % 4)
            section += '\0';
        const size_t info = section.size();
        section.resize(info + 52, '\0');
        put(info, 0xFEEF04BD);
        put(info + 4, 0x00010000);
        put(info + 8, version[0] << 16 | version[1]);
        put(info + 12, version[2] << 16 | version[3]);
    }

    out.At(directories, dll.exports.empty() ? 0 : kSectionRva, 4);
    out.At(directories + 4, 40, 4);
    const size_t header = optional + optionalSize;
    out.Text(header, ".rdata");
    out.At(header + 8, section.size(), 4);   // VirtualSize
    out.At(header + 12, kSectionRva, 4);     // VirtualAddress
    out.At(header + 16, section.size(), 4);  // SizeOfRawData
    out.At(header + 20, kRaw, 4);            // PointerToRawData
    out.Text(kRaw, section);
    return out.Bytes();
}

}  // namespace testsupport
