// The PE32 header walk of IsWellFormedPe32; every offset is checked against the file's length.
#include "common/pe_image.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr size_t kDosHeaderSize = 64;
constexpr size_t kLfanewOffset = 0x3C;
constexpr size_t kFileHeaderSize = 20;  // after the 4-byte "PE\0\0"
constexpr size_t kSectionHeaderSize = 40;
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kPe32Magic = 0x010B;
// The optional header's fixed part before its data directories; a shorter one cannot be PE32.
constexpr size_t kPe32OptionalMinimum = 96;

// Little-endian reads; the caller has checked the range.
uint16_t Read16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
}

uint32_t Read32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(Read16(bytes, at)) | static_cast<uint32_t>(Read16(bytes, at + 2))
                                                          << 16;
}

// True when [offset, offset + length) lies inside a file of `size` bytes, without overflow.
bool Inside(uint64_t offset, uint64_t length, size_t size) {
    return offset <= size && length <= size - offset;
}

}  // namespace

bool IsWellFormedPe32(std::string_view bytes) {
    const size_t size = bytes.size();
    if (size < kDosHeaderSize || bytes.substr(0, 2) != "MZ")
        return false;
    const uint32_t pe = Read32(bytes, kLfanewOffset);
    if (!Inside(pe, 4 + kFileHeaderSize, size) ||
        bytes.substr(pe, 4) != std::string_view("PE\0\0", 4))
        return false;
    const size_t file_header = pe + 4;
    if (Read16(bytes, file_header) != kMachineI386)
        return false;
    const uint16_t section_count = Read16(bytes, file_header + 2);
    const uint16_t optional_size = Read16(bytes, file_header + 16);
    const size_t optional_header = file_header + kFileHeaderSize;
    if (section_count == 0 || optional_size < kPe32OptionalMinimum ||
        !Inside(optional_header, optional_size, size) ||
        Read16(bytes, optional_header) != kPe32Magic)
        return false;
    const uint64_t table = static_cast<uint64_t>(optional_header) + optional_size;
    if (!Inside(table, static_cast<uint64_t>(section_count) * kSectionHeaderSize, size))
        return false;
    for (uint16_t i = 0; i < section_count; ++i) {
        const size_t header = static_cast<size_t>(table) + i * kSectionHeaderSize;
        const uint32_t raw_size = Read32(bytes, header + 16);
        const uint32_t raw_offset = Read32(bytes, header + 20);
        // A section without raw data (.bss) has nothing in the file to check.
        if (raw_size != 0 && !Inside(raw_offset, raw_size, size))
            return false;
    }
    return true;
}
