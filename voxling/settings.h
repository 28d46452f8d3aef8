// The voice program's settings in "Voxling.ini": every key with its default and range, when each
// group is read and written, the call history, and the delay rules the settings sliders follow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/secret_protector.h"

namespace voxling {

inline constexpr std::string_view kSettingsFileName = "Voxling.ini";
inline constexpr std::string_view kSettingsSection = "Voxling";
// Texts are read into a buffer of this many characters (the last one ends the text).
inline constexpr size_t kProfileTextBuffer = 300;

inline constexpr size_t kIdentityLimit = 99;
inline constexpr size_t kPasswordLimit = 99;
inline constexpr size_t kAddressLimit = 299;
inline constexpr size_t kInputBoxLimit = 259;
inline constexpr int kHistorySize = 49;

inline constexpr int kPriorityNormal = 2;
inline constexpr int kDefaultPort = 11676;
inline constexpr int kLevelMax = 1000;
inline constexpr int kThresholdMin = -50;  // dB; this value switches silence detection off
inline constexpr int kFramesPerPacketMin = 1;
inline constexpr int kFramesPerPacketMax = 7;
inline constexpr int kDelaySliderMax = 2000;
inline constexpr int kDelayGap = 100;  // the minimum delay stays this far below the max delay

// The profile file: GetPrivateProfile*/WritePrivateProfileString on Windows, a map in tests.
// Every key lives in section "Voxling".
class ProfileFile {
  public:
    virtual ~ProfileFile() = default;
    // The key's integer (optional minus, then leading digits; 0 when there are none), or
    // `fallback` when the key is missing or empty.
    virtual int ReadInt(std::string_view key, int fallback) = 0;
    // The key's text cut to kProfileTextBuffer - 1 characters, or `fallback` when missing.
    virtual std::string ReadText(std::string_view key, std::string_view fallback) = 0;
    virtual void WriteText(std::string_view key, std::string_view value) = 0;
};

struct VoxlingSettings {
    // Read at program start.
    int priority = kPriorityNormal;  // 0 real time, 1 high, 2 normal, 3 idle
    int port = kDefaultPort;
    std::string voxserver;
    // Read when the main dialog opens.
    int auto_hangup_threshold = -10000;
    bool light_background = false;
    int autoanswer = 0;  // 0 ask, 1 refuse, 2 accept, 3 ignore
    int rec_level = 500;
    int volume = 500;
    int input_threshold = kThresholdMin;
    int frames_per_packet = 4;
    int max_delay = 1000;
    int delay = 100;
    std::string identity;
    std::string password;
    int codec = 0;
    bool hq = false;
    bool out_gain = false;
    bool in_gain = false;
    bool generate_log = true;
    int play_device = -1;
    int record_device = -1;
    bool beeper = false;
};

// "Priority" (outside 0-3 it reads as normal), "Port" and "Voxserver".
void ReadStartSettings(ProfileFile& file, VoxlingSettings& settings);
// Every key the main dialog reads when it opens, the values held as defaults. A password that
// cannot be unprotected (another user's, damaged) reads as empty.
void ReadDialogSettings(ProfileFile& file, SecretProtector& protector, VoxlingSettings& settings);
// What the settings dialog's OK writes; the password protected for the current user.
void WriteDialogSettings(ProfileFile& file, SecretProtector& protector,
                         const VoxlingSettings& settings);
// "Priority" as the settings dialog presets it: 0-3, anything else normal.
int ReadPriority(ProfileFile& file);
// The server-list address: "ServersList", or `built_in` when it is missing.
std::string ReadServersList(ProfileFile& file, std::string_view built_in);

// "WindowPos" ("%d,%d"): left and top, 0,0 when missing or unreadable.
std::pair<int, int> ReadWindowPos(ProfileFile& file);
void WriteWindowPos(ProfileFile& file, int left, int top);

// The slider-driven keys, each written as it changes.
void WriteInt(ProfileFile& file, std::string_view key, int value);
inline constexpr std::string_view kKeyRecLevel = "RecLevel";
inline constexpr std::string_view kKeyVolume = "Volume";
inline constexpr std::string_view kKeyInputThreshold = "InputThreshold";
inline constexpr std::string_view kKeyFramesPerPacket = "FramesPerPacket";
inline constexpr std::string_view kKeyDelay = "Delay";
inline constexpr std::string_view kKeyMaxDelay = "MaxDelay";
inline constexpr std::string_view kKeyIdentity = "Identity";

// The identity as stored: cut to 99 characters.
std::string CutIdentity(std::string_view typed);

// The minimum and maximum playback delays kept consistent: a minimum above max - 100 becomes
// max - 100 (0 when the max is 100 or less); a max below minimum + 100 becomes minimum + 100.
int RuledMinDelay(int wanted, int max_delay);
int RuledMaxDelay(int wanted, int min_delay);

// The call history, keys "Address1" to "Address49".
class CallHistory {
  public:
    explicit CallHistory(ProfileFile& file) : file_(file) {}
    // The non-empty entries in key order (the history list sorts them itself).
    std::vector<std::string> Entries();
    // Records a dialled address: only one not starting with a digit, only once (letter case
    // ignored), into the first free key; nothing when all 49 are in use.
    void Record(std::string_view address);

  private:
    ProfileFile& file_;
};

}  // namespace voxling
