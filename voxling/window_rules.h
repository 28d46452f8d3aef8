// Rules of the voice program's window that need no window: the command line, the rate labels,
// the meters, the list lines, the disconnect choice and the audio tuning steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "voxling/peer_address.h"

namespace voxling {

// "/min" and "/call:" found anywhere in the command line (letter case counts).
struct StartOptions {
    bool minimized = false;
    std::optional<std::string> call;  // the address to dial at once
};
StartOptions ParseCommandLine(std::string_view command_line);

// "TX:12.8k" below 12500 bytes/s, "TX:100k" from there on: kilobits per second.
std::string RateLabel(std::string_view prefix, int bytes_per_second);

// The threshold field: the number of dB, or "-infinite" at the bottom (silence detection off).
std::string ThresholdText(int threshold_db);

// A level in hundredths of a dB as a meter value 0-100 (a steep curve over the top 30 dB).
int MeterValue(int level);
// The MIC meter: an open input (level -9999 or more) always lights the first segment.
int MicMeterValue(int input_level);
inline constexpr int kMeterSegments = 16;
// How many of the 16 segments a meter value lights.
int LitSegments(int meter_value);

// "name (a.b.c.d)", or "name (a.b.c.d:port)" when the port is not 11676.
std::string PartyLine(std::string_view name, const PeerAddress& address);
// The incoming-call dialog's text for the caller.
std::string IncomingCallText(std::string_view identity, const PeerAddress& address);
// The party a disconnect-list line names: the text after its last "(" without the ")".
std::optional<PeerAddress> PartyLineAddress(std::string_view line);
// What a double click on a chat line copies: the text after the first "> ", else the line.
std::string ChatCopyText(std::string_view line);
// The texts an input box hands back are cut to the field they go to.
std::string CutTo(std::string_view text, size_t limit);

// Hangup hangs up everyone while a call is being set up or fewer than two parties are there;
// otherwise the user chooses in the disconnect dialog.
bool HangupNeedsChoice(bool setup_in_progress, size_t party_count);

// The audio tuning dialog's steps: first the mic level follows the user's voice, then the
// silence threshold follows the room's noise.
class TuningSession {
  public:
    static constexpr int kDecisionTicks = 25;
    static constexpr int kQuietTick = 1000;
    static constexpr int kEndTick = 1500;
    static constexpr int kPeakReset = -5000;
    static constexpr int kLevelStep = 25;

    TuningSession(int mic_level, int threshold) : mic_level_(mic_level), threshold_(threshold) {}

    struct Step {
        bool level_changed = false;
        bool threshold_changed = false;
        bool now_quiet = false;  // the label turns to "NOW PLEASE BE QUIET"
        bool complete = false;   // the timer stops; "TUNING COMPLETE"
    };
    // One 10 ms tick with the input level just measured.
    Step Tick(int level);

    int mic_level() const { return mic_level_; }
    int threshold() const { return threshold_; }
    int tick() const { return tick_; }
    // The level bar's position for a level: level / 100 + 50.
    static int BarPosition(int level) { return level / 100 + 50; }

  private:
    int tick_ = 1;
    int peak_ = kPeakReset;
    int mic_level_;
    int threshold_;
};

}  // namespace voxling
