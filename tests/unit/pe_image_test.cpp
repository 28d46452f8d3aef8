// The well-formedness check of a downloaded program: a real mingw-built exe, a synthetic PE32
// image and its broken variants (cut short, offsets pointing outside, wrong kinds), and garbage.
#include "common/pe_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/files.h"
#include "fakes/test_paths.h"

namespace {

void Put16(std::string& image, size_t at, uint16_t value) {
    image[at] = static_cast<char>(value & 0xFF);
    image[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& image, size_t at, uint32_t value) {
    Put16(image, at, static_cast<uint16_t>(value & 0xFFFF));
    Put16(image, at + 2, static_cast<uint16_t>(value >> 16));
}

// Where the fields of the synthetic image lie.
constexpr size_t kPe = 0x40;             // e_lfanew: "PE\0\0" right after the DOS header
constexpr size_t kFileHeader = kPe + 4;  // Machine, NumberOfSections ... SizeOfOptionalHeader
constexpr size_t kOptional = kFileHeader + 20;
constexpr size_t kOptionalSize = 0xE0;  // PE32 with its 16 data directories
constexpr size_t kSections = kOptional + kOptionalSize;
constexpr size_t kRawOffset = 0x200;  // the one section's data
constexpr size_t kRawSize = 0x200;

// A minimal well-formed PE32 image: DOS header, PE headers, one section with 512 bytes of data.
std::string SyntheticImage() {
    std::string image(kRawOffset + kRawSize, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, kPe);
    image.replace(kPe, 4, std::string("PE\0\0", 4));
    Put16(image, kFileHeader, 0x014C);              // Machine: i386
    Put16(image, kFileHeader + 2, 1);               // NumberOfSections
    Put16(image, kFileHeader + 16, kOptionalSize);  // SizeOfOptionalHeader
    Put16(image, kFileHeader + 18, 0x0102);         // Characteristics: executable, 32-bit
    Put16(image, kOptional, 0x010B);                // Magic: PE32
    image.replace(kSections, 8, std::string(".text\0\0\0", 8));
    Put32(image, kSections + 16, kRawSize);    // SizeOfRawData
    Put32(image, kSections + 20, kRawOffset);  // PointerToRawData
    return image;
}

TEST(PeImageTest, RealProgramIsWellFormed) {
    const std::optional<std::string> exe = files::Read(TestData("pe_image/tiny.exe"));
    ASSERT_TRUE(exe.has_value());
    EXPECT_TRUE(IsWellFormedPe32(*exe));
    // Cut anywhere inside its last section's data, it is no longer whole.
    EXPECT_FALSE(IsWellFormedPe32(std::string_view(*exe).substr(0, exe->size() - 1)));
    EXPECT_FALSE(IsWellFormedPe32(std::string_view(*exe).substr(0, exe->size() / 2)));
}

TEST(PeImageTest, SyntheticImageAndItsBreakages) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        bool well_formed;
    } cases[] = {
        {"unchanged", [](std::string&) {}, true},
        {"a section without raw data (.bss), its offset ignored",
         [](std::string& i) {
             Put32(i, kSections + 16, 0);
             Put32(i, kSections + 20, 0xFFFFFFF0);
         },
         true},
        {"empty", [](std::string& i) { i.clear(); }, false},
        {"\"MZ\" alone", [](std::string& i) { i = "MZ"; }, false},
        {"no MZ", [](std::string& i) { i[0] = 'X'; }, false},
        {"truncated inside the section data", [](std::string& i) { i.resize(kRawOffset + 1); },
         false},
        {"truncated inside the section table", [](std::string& i) { i.resize(kSections + 20); },
         false},
        {"e_lfanew outside the file", [](std::string& i) { Put32(i, 0x3C, 0x10000); }, false},
        {"e_lfanew near 4 GB (would overflow)", [](std::string& i) { Put32(i, 0x3C, 0xFFFFFFFE); },
         false},
        {"no PE signature", [](std::string& i) { i[kPe + 2] = 'X'; }, false},
        {"64-bit machine", [](std::string& i) { Put16(i, kFileHeader, 0x8664); }, false},
        {"PE32+ magic", [](std::string& i) { Put16(i, kOptional, 0x020B); }, false},
        {"no sections", [](std::string& i) { Put16(i, kFileHeader + 2, 0); }, false},
        {"section table past the end", [](std::string& i) { Put16(i, kFileHeader + 2, 0xFFFF); },
         false},
        {"optional header too short for PE32",
         [](std::string& i) { Put16(i, kFileHeader + 16, 8); }, false},
        {"section data past the end",
         [](std::string& i) { Put32(i, kSections + 16, kRawSize + 1); }, false},
        {"section data offset past the end",
         [](std::string& i) { Put32(i, kSections + 20, 0x10000); }, false},
        {"section offset + size wraps around 4 GB",
         [](std::string& i) { Put32(i, kSections + 16, 0xFFFFFF00); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string image = SyntheticImage();
        c.change(image);
        EXPECT_EQ(IsWellFormedPe32(image), c.well_formed);
    }
}

TEST(PeImageTest, GarbageAfterMzIsRefused) {
    // What a web server's error page looks like once header stripping has found an "MZ" in it.
    std::string garbage = "MZ, Server: MZ-httpd\r\n\r\n<html>Not Found</html>";
    garbage.resize(4096, '\xFF');  // long enough to reach any offset e_lfanew could name
    EXPECT_FALSE(IsWellFormedPe32(garbage));
}

}  // namespace
