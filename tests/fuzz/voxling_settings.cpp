// "Voxling.ini" as a user or an older version may leave it (one "Key=value" a line): every value
// reads inside its range, and what the settings dialog writes reads back as what it wrote.
#include <string>

#include "fakes/fake_secret_protector.h"
#include "fakes/memory_profile.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "voxling/settings.h"

using namespace voxling;

namespace {

// The first read and the reread both go through this one function, so any difference found by Same
// comes from what was written, not from how it was read.
VoxlingSettings ReadAll(MemoryProfile& profile, SecretProtector& protector) {
    VoxlingSettings s;
    ReadStartSettings(profile, s);
    ReadDialogSettings(profile, protector, s);
    return s;
}

// Field by field, the settings expected to survive a write and reread; priority is not compared,
// only range-checked after the first read.
bool Same(const VoxlingSettings& a, const VoxlingSettings& b) {
    return a.autoanswer == b.autoanswer && a.rec_level == b.rec_level && a.volume == b.volume &&
           a.input_threshold == b.input_threshold && a.frames_per_packet == b.frames_per_packet &&
           a.max_delay == b.max_delay && a.delay == b.delay && a.identity == b.identity &&
           a.password == b.password && a.codec == b.codec && a.hq == b.hq &&
           a.out_gain == b.out_gain && a.in_gain == b.in_gain &&
           a.generate_log == b.generate_log && a.light_background == b.light_background &&
           a.beeper == b.beeper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    MemoryProfile profile;
    FakeSecretProtector protector;
    while (!in.Empty()) {
        // Text before the first '=' is the key and everything after it the value. For example,
        // "a=b=c" gives key "a" and value "b=c"; a line with no '=' is dropped, and a repeated key
        // keeps its last value.
        const std::string line = in.Until("\n");
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            profile.keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    const VoxlingSettings read = ReadAll(profile, protector);
    FUZZ_CHECK(read.priority >= 0 && read.priority <= 3);
    FUZZ_CHECK(read.identity.size() <= kIdentityLimit);
    FUZZ_CHECK(read.frames_per_packet >= kFramesPerPacketMin &&
               read.frames_per_packet <= kFramesPerPacketMax);
    // These readers run for their parsing alone; nothing they return is checked.
    ReadServersList(profile, "http://127.0.0.1/voxling/voxservers.txt");
    ReadWindowPos(profile);
    CallHistory(profile).Entries();

    // The settings just read, already inside their ranges, are written back through the same
    // protector, so the reread shows that writing and reading agree on every field Same compares,
    // the password included.
    WriteDialogSettings(profile, protector, read);
    const VoxlingSettings reread = ReadAll(profile, protector);
    FUZZ_CHECK(Same(reread, read));
    return 0;
}
