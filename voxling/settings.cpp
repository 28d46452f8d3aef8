// Reading and writing "Voxling.ini", the call history and the delay rules.
#include "voxling/settings.h"

#include <cctype>
#include <cstdio>

#include "common/text.h"

namespace voxling {
namespace {

// A value outside the range is replaced by the fallback, not clamped. For example, Priority 7
// reads as 2.
int InRange(int value, int low, int high, int otherwise) {
    return value < low || value > high ? otherwise : value;
}

// Unlike InRange, this moves a value to the nearest bound, so a volume of 1500 becomes 1000.
int Clamped(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// Any nonzero number, such as 2, counts as on.
bool ReadSwitch(ProfileFile& file, std::string_view key, bool fallback) {
    return file.ReadInt(key, fallback ? 1 : 0) != 0;
}

void WriteSwitch(ProfileFile& file, std::string_view key, bool on) {
    WriteInt(file, key, on ? 1 : 0);
}

// The history keys are numbered from 1, giving "Address1" to "Address49".
std::string HistoryKey(int number) {
    return "Address" + std::to_string(number);
}

}  // namespace

void WriteInt(ProfileFile& file, std::string_view key, int value) {
    file.WriteText(key, std::to_string(value));
}

int ReadPriority(ProfileFile& file) {
    return InRange(file.ReadInt("Priority", kPriorityNormal), 0, 3, kPriorityNormal);
}

void ReadStartSettings(ProfileFile& file, VoxlingSettings& settings) {
    settings.priority = ReadPriority(file);
    // A port the socket cannot take keeps the default rather than wrapping round.
    settings.port = InRange(file.ReadInt("Port", settings.port), 1, 65535, kDefaultPort);
    // Each key falls back to the value already in `settings`, so a missing key keeps the default.
    settings.voxserver = file.ReadText("Voxserver", settings.voxserver);
}

void ReadDialogSettings(ProfileFile& file, SecretProtector& protector, VoxlingSettings& s) {
    // As in ReadStartSettings, every key falls back to the current field of `s`.
    s.auto_hangup_threshold = file.ReadInt("AutoHangup_Threshold", s.auto_hangup_threshold);
    s.light_background = ReadSwitch(file, "LightBackground", s.light_background);
    s.autoanswer = InRange(file.ReadInt("Autoanswer", s.autoanswer), 0, 3, 0);
    s.rec_level = Clamped(file.ReadInt(kKeyRecLevel, s.rec_level), 0, kLevelMax);
    s.volume = Clamped(file.ReadInt(kKeyVolume, s.volume), 0, kLevelMax);
    s.input_threshold =
        Clamped(file.ReadInt(kKeyInputThreshold, s.input_threshold), kThresholdMin, 0);
    s.frames_per_packet = Clamped(file.ReadInt(kKeyFramesPerPacket, s.frames_per_packet),
                                  kFramesPerPacketMin, kFramesPerPacketMax);
    // The max delay is ruled against a minimum of 0, so it is at least 100, and the min delay is
    // then ruled against it. MaxDelay 150 with Delay 300 gives 150 and 50.
    s.max_delay =
        RuledMaxDelay(Clamped(file.ReadInt(kKeyMaxDelay, s.max_delay), 0, kDelaySliderMax), 0);
    s.delay =
        RuledMinDelay(Clamped(file.ReadInt(kKeyDelay, s.delay), 0, kDelaySliderMax), s.max_delay);
    s.identity = CutIdentity(file.ReadText(kKeyIdentity, s.identity));
    const std::string stored = file.ReadText("Password", "");
    // The password is cut to 99 characters after it is unprotected.
    s.password = PasswordFromLine(stored, protector).value_or(std::string());
    if (s.password.size() > kPasswordLimit)
        s.password.resize(kPasswordLimit);
    // Only the low five bits are kept, so 37 reads as 5.
    s.codec = file.ReadInt("Codec", s.codec) & 0x1F;
    s.hq = ReadSwitch(file, "HQ", s.hq);
    s.out_gain = ReadSwitch(file, "OutGain", s.out_gain);
    s.in_gain = ReadSwitch(file, "InGain", s.in_gain);
    s.generate_log = ReadSwitch(file, "GenerateLog", s.generate_log);
    s.play_device = file.ReadInt("PlayDevice", s.play_device);
    s.record_device = file.ReadInt("RecordDevice", s.record_device);
    s.beeper = ReadSwitch(file, "Beeper", s.beeper);
}

// Neither the slider keys nor AutoHangup_Threshold are written here.
void WriteDialogSettings(ProfileFile& file, SecretProtector& protector, const VoxlingSettings& s) {
    WriteSwitch(file, "GenerateLog", s.generate_log);
    WriteInt(file, "Autoanswer", s.autoanswer);
    WriteSwitch(file, "InGain", s.in_gain);
    WriteSwitch(file, "OutGain", s.out_gain);
    WriteSwitch(file, "HQ", s.hq);
    WriteInt(file, "Codec", s.codec);
    // The identity is cut to 99 characters on writing as well as on reading.
    file.WriteText(kKeyIdentity, CutIdentity(s.identity));
    file.WriteText("Password", PasswordLine(s.password, protector));
    WriteInt(file, "Priority", s.priority);
    WriteInt(file, "Port", s.port);
    file.WriteText("Voxserver", s.voxserver);
    WriteInt(file, "PlayDevice", s.play_device);
    WriteInt(file, "RecordDevice", s.record_device);
    WriteSwitch(file, "LightBackground", s.light_background);
    WriteSwitch(file, "Beeper", s.beeper);
}

std::string ReadServersList(ProfileFile& file, std::string_view built_in) {
    return file.ReadText("ServersList", built_in);
}

std::pair<int, int> ReadWindowPos(ProfileFile& file) {
    const std::string text = file.ReadText("WindowPos", "");
    int left = 0;
    int top = 0;
    // Both numbers are needed: "12" alone gives 0,0, and "-5,30" gives -5,30.
    if (std::sscanf(text.c_str(), "%d,%d", &left, &top) != 2)
        return {0, 0};
    return {left, top};
}

void WriteWindowPos(ProfileFile& file, int left, int top) {
    file.WriteText("WindowPos", std::to_string(left) + "," + std::to_string(top));
}

std::string CutIdentity(std::string_view typed) {
    // substr stops at the text's end, so a shorter identity is kept whole.
    return std::string(typed.substr(0, kIdentityLimit));
}

// Examples: a wanted 950 under a max of 1000 becomes 900, and a wanted 50 under a max of 80
// becomes 0.
int RuledMinDelay(int wanted, int max_delay) {
    if (wanted <= max_delay - kDelayGap)
        return wanted;
    return max_delay <= kDelayGap ? 0 : max_delay - kDelayGap;
}

int RuledMaxDelay(int wanted, int min_delay) {
    // Example: a wanted 150 over a minimum of 100 becomes 200.
    return wanted < min_delay + kDelayGap ? min_delay + kDelayGap : wanted;
}

std::vector<std::string> CallHistory::Entries() {
    std::vector<std::string> entries;
    // Empty keys are skipped, so gaps in the numbering do not show.
    for (int i = 1; i <= kHistorySize; ++i) {
        std::string value = file_.ReadText(HistoryKey(i), "");
        if (!value.empty())
            entries.push_back(std::move(value));
    }
    return entries;
}

void CallHistory::Record(std::string_view address) {
    // Empty addresses and those starting with a digit are never recorded.
    if (address.empty() || std::isdigit(static_cast<unsigned char>(address.front())))
        return;
    int free_key = 0;
    // One pass both finds the first free key and looks for a duplicate. It must scan all 49 keys
    // before writing, because a duplicate may sit after the free key.
    for (int i = 1; i <= kHistorySize; ++i) {
        const std::string value = file_.ReadText(HistoryKey(i), "");
        if (value.empty()) {
            if (free_key == 0)
                free_key = i;
        } else if (EqualsIgnoringCase(value, address)) {
            return;
        }
    }
    // With no free key nothing is written, and no older entry is replaced.
    if (free_key != 0)
        file_.WriteText(HistoryKey(free_key), address);
}

}  // namespace voxling
