// The shared text readers: Base64, the CR LF line splitter, the settings files' numbers and the
// services file. The first byte picks the reader; the rest is its text.
#include <cmath>
#include <cstdint>
#include <string>

#include "common/base64.h"
#include "common/line_split.h"
#include "common/numeric_value.h"
#include "common/services.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

namespace {

void Base64(const std::string& text) {
    FUZZ_CHECK(Base64Decode(Base64Encode(text)) == text);
    // A decoder may take unused bits that are not zero, so only the bytes must come back.
    if (const auto bytes = Base64Decode(text)) {
        FUZZ_CHECK(Base64Encode(*bytes).size() == text.size());
        FUZZ_CHECK(Base64Decode(Base64Encode(*bytes)) == bytes);
    }
}

void Lines(const std::string& data) {
    const std::vector<std::string> lines = SplitCrLfLines(data);
    for (size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].find("\r\n") == std::string::npos);
        FUZZ_CHECK(LineAt(data, static_cast<int>(i + 1)) == lines[i]);
    }
    FUZZ_CHECK(LineAt(data, static_cast<int>(lines.size() + 1)).empty());
    // A file written from its lines reads back as the same lines.
    FUZZ_CHECK(SplitCrLfLines(JoinCrLfLines(lines)) == lines);
    const bool ends_whole = data.empty() || data.ends_with("\r\n");
    FUZZ_CHECK(JoinCrLfLines(lines) == (ends_whole ? data : data + "\r\n"));
}

void Numbers(const std::string& line) {
    const double value = NumericValue(line);
    const int32_t rounded = NumericInt(line);
    if (std::isfinite(value) && std::fabs(value) < 2e9)
        FUZZ_CHECK(std::fabs(value - rounded) <= 0.5);
    // What a save writes reads back as itself.
    FUZZ_CHECK(NumericInt(std::to_string(rounded)) == rounded);
}

void ServicesFile(const std::string& ini) {
    const Services services = ParseServices(ini);
    for (size_t i = 0; i < kServiceCount; ++i) {
        const auto id = static_cast<ServiceId>(i);
        FUZZ_CHECK(!services.Value(id).empty());
        const HostPort where = SplitHostPort(services.Value(id));
        if (!where.host.empty())
            FUZZ_CHECK(where.port >= 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t which = in.Byte();
    const std::string text = in.Rest();
    switch (which % 4) {
        case 0: Base64(text); break;
        case 1: Lines(text); break;
        case 2: Numbers(text); break;
        default: ServicesFile(text); break;
    }
    return 0;
}
