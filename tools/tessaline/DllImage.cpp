/*
 * Reads a DLL's machine, export names and file version straight from its bytes, without loading
 * it. ReadDllImage follows the DOS header to the PE header, then builds the section list that
 * OffsetOf needs to turn addresses in memory into file offsets. ReadExports depends on that list,
 * while ReadVersion searches the raw bytes and needs no section. Offsets come from the file
 * itself, so a range is tested with Has before Read takes bytes from it.
 */
#include "DllImage.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/package/LocalFile.h"

namespace tessaline {
namespace {

// Little-endian fields at offsets checked against the size first.
class Bytes {
public:
    explicit Bytes(const std::string& bytes) : bytes_(bytes) {}

    bool Has(uint64_t at, uint64_t size) const {
        // Subtracting instead of adding keeps a huge `size` from wrapping round. With 100 bytes,
        // at 96 and size 4 pass, at 97 and size 4 fail.
        return at <= bytes_.size() && size <= bytes_.size() - at;
    }
    // Does not check the range: call Has first. `size` is at most 4. The cast to unsigned char
    // stops bytes from 0x80 up being sign-extended, so 64 86 reads as 0x8664.
    uint32_t Read(uint64_t at, unsigned size) const {
        uint32_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at + i])) << (8 * i);
        return value;
    }
    const std::string& Text() const { return bytes_; }

private:
    const std::string& bytes_;
};

constexpr uint16_t kMachineX86 = 0x014C;
constexpr uint16_t kMachineX64 = 0x8664;
constexpr uint16_t kDllCharacteristic = 0x2000;  // IMAGE_FILE_DLL
constexpr uint16_t kPe32Plus = 0x20B;
constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr size_t kMostExports = 65536;

struct Section {
    uint32_t virtualAddress;
    uint32_t size;
    uint32_t rawOffset;
};

// The file offset of `rva`, or false when no section holds it.
bool OffsetOf(const std::vector<Section>& sections, uint32_t rva, uint64_t& offset) {
    for (const Section& section : sections) {
        // With virtualAddress 0x1000, size 0x200 and rawOffset 0x400, rva 0x1010 gives 0x410. The
        // offset may still lie past the end of the file, so callers test it with Has.
        if (rva >= section.virtualAddress && rva - section.virtualAddress < section.size) {
            offset = static_cast<uint64_t>(section.rawOffset) + (rva - section.virtualAddress);
            return true;
        }
    }
    return false;
}

void ReadExports(const Bytes& bytes, const std::vector<Section>& sections, uint32_t rva,
                 std::set<std::string>& exports) {
    uint64_t directory = 0;
    if (rva == 0 || !OffsetOf(sections, rva, directory) || !bytes.Has(directory, 40))
        return;
    // Offset 24 holds the count of names and offset 32 the address of their table, which has one
    // 4-byte address per name.
    const uint32_t names = bytes.Read(directory + 24, 4);
    uint64_t table = 0;
    if (names > kMostExports || !OffsetOf(sections, bytes.Read(directory + 32, 4), table) ||
        !bytes.Has(table, 4ull * names))
        return;
    for (uint32_t i = 0; i < names; ++i) {
        uint64_t name = 0;
        if (!OffsetOf(sections, bytes.Read(table + 4ull * i, 4), name) || !bytes.Has(name, 1))
            continue;
        // A name with no NUL before the end of the file is left out.
        const size_t end = bytes.Text().find('\0', name);
        if (end != std::string::npos)
            exports.insert(bytes.Text().substr(name, end - name));
    }
}

// The fixed file information of the version resource, found by its
// signature right after the UTF-16 key "VS_VERSION_INFO" and its padding.
void ReadVersion(const Bytes& bytes, DllImage& image) {
    // The length is given because the text holds NULs: 15 characters and a terminator, two bytes
    // each, make 32.
    const std::string key("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
    for (size_t at = bytes.Text().find(key); at != std::string::npos;
         at = bytes.Text().find(key, at + 1)) {
        // The padding is not computed; the signature is tried at each of the 8 byte positions
        // after the key.
        for (uint64_t info = at + key.size(); info < at + key.size() + 8; ++info) {
            if (!bytes.Has(info, 16) || bytes.Read(info, 4) != kFixedFileInfoSignature)
                continue;
            const uint32_t high = bytes.Read(info + 8, 4);
            const uint32_t low = bytes.Read(info + 12, 4);
            // Each 32-bit half holds two numbers, the upper 16 bits first: 0x00010002 gives 1 and
            // 2.
            image.version = {high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF};
            image.hasVersion = true;
            return;
        }
    }
}

}  // namespace

DllImage ReadDllImage(const std::string& text) {
    const Bytes bytes(text);
    DllImage image;
    if (!bytes.Has(0, 64) || text[0] != 'M' || text[1] != 'Z')
        return image;
    // Offset 0x3C of the DOS header holds where the PE header starts; 24 bytes cover its signature
    // and the file header.
    const uint64_t pe = bytes.Read(0x3C, 4);
    if (!bytes.Has(pe, 24) || text.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return image;
    const uint32_t machine = bytes.Read(pe + 4, 2);
    const uint32_t sectionCount = bytes.Read(pe + 6, 2);
    const uint64_t optionalSize = bytes.Read(pe + 20, 2);
    const uint32_t characteristics = bytes.Read(pe + 22, 2);
    if (!(characteristics & kDllCharacteristic))
        return image;
    image.machine = machine == kMachineX86   ? DllMachine::X86
                    : machine == kMachineX64 ? DllMachine::X64
                                             : DllMachine::Other;

    const uint64_t optional = pe + 24;
    std::vector<Section> sections;
    const uint64_t table = optional + optionalSize;
    for (uint32_t i = 0; i < sectionCount && bytes.Has(table + 40ull * i, 40); ++i) {
        const uint64_t header = table + 40ull * i;
        // The larger size is used, so an address in either the memory or the file extent of the
        // section is found.
        const uint32_t virtualSize = bytes.Read(header + 8, 4);
        const uint32_t rawSize = bytes.Read(header + 16, 4);
        sections.push_back({bytes.Read(header + 12, 4),
                            virtualSize > rawSize ? virtualSize : rawSize,
                            bytes.Read(header + 20, 4)});
    }
    if (bytes.Has(optional, 2)) {
        const bool plus = bytes.Read(optional, 2) == kPe32Plus;
        // PE32+ has wider fields ahead of the directories, which moves both offsets by 16.
        const uint64_t count = optional + (plus ? 108 : 92);
        const uint64_t directories = optional + (plus ? 112 : 96);
        // The first directory entry is the export table's; it must end within the optional header,
        // before the section table.
        if (bytes.Has(count, 4) && bytes.Read(count, 4) > 0 && bytes.Has(directories, 8) &&
            directories + 8 <= table)
            ReadExports(bytes, sections, bytes.Read(directories, 4), image.exports);
    }
    ReadVersion(bytes, image);
    return image;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(package::LocalPath(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string VersionText(const std::array<unsigned, 4>& version) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
           std::to_string(version[2]) + "." + std::to_string(version[3]);
}

bool ExportsTheActions(const DllImage& image) {
    for (const char* action : {"ScanTable", "CreateLinks", "RemoveLinks", "ReTargetLinks"})
        if (!image.exports.count(action))
            return false;
    return true;
}

}  // namespace tessaline
