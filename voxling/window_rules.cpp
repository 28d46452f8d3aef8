// The window's rules that need no window.
#include "voxling/window_rules.h"

#include "voxling/app_texts.h"
#include "voxling/datagram.h"
#include "voxling/printf_text.h"

namespace voxling {
namespace {

constexpr std::string_view kMinSwitch = "/min";
constexpr std::string_view kCallSwitch = "/call:";
constexpr int kWholeKilobitsFrom = 12500;  // bytes per second: 100 kbit/s

}  // namespace

// Both switches are found by plain substring search anywhere in the line, so their order does not
// matter. A quoted address runs to the next double quote, or to the end when none follows; an
// unquoted one stops at the first space. Example: `/call:"a b" /min` gives call "a b" and
// minimized set.
StartOptions ParseCommandLine(std::string_view command_line) {
    StartOptions options;
    options.minimized = command_line.find(kMinSwitch) != std::string_view::npos;
    const size_t call = command_line.find(kCallSwitch);
    if (call != std::string_view::npos) {
        std::string_view rest = command_line.substr(call + kCallSwitch.size());
        if (rest.starts_with('"')) {
            rest.remove_prefix(1);
            options.call = std::string(rest.substr(0, rest.find('"')));
        } else {
            options.call = std::string(rest.substr(0, rest.find(' ')));
        }
    }
    return options;
}

// Dividing bytes per second by 125 gives whole kilobits, and (rate * 8 % 1000) / 100 gives the
// tenths digit. Example: 1600 bytes/s passes 12 and 8 to the fraction format; 20000 bytes/s passes
// 160 to the whole format.
std::string RateLabel(std::string_view prefix, int rate) {
    const std::string name(prefix);
    if (rate < kWholeKilobitsFrom)
        return PrintfText(kRateFraction, name.c_str(), rate / 125, (rate * 8 % 1000) / 100);
    return PrintfText(kRateWhole, name.c_str(), rate / 125);
}

// -50 and anything below show the off text; -32 shows as "-32".
std::string ThresholdText(int threshold_db) {
    if (threshold_db <= -50)
        return std::string(kThresholdOffText);
    return std::to_string(threshold_db);
}

// The level is cut to tenths of a dB, clamped to -900..0 and shifted to b in 0..900, so b = 900
// gives exactly 100. Example: level -1500 gives v = -150 and b = 750; 750^3 / 900 = 468750, times
// 750 is 351562500, divided by 7290000 gives 48.
int MeterValue(int level) {
    int v = level / 10;
    v = v < -900 ? -900 : (v > 0 ? 0 : v);
    const int b = v + 900;
    // 64-bit: b * (b^3 / 900) reaches 729 million times 900 before the division.
    return static_cast<int>(static_cast<int64_t>(b) * (static_cast<int64_t>(b) * b * b / 900) /
                            7290000);
}

// The added 7 lights one segment even at the bottom, since 7 * 16 / 100 rounds down to 1; a level
// under -9999 gives 0 and lights none.
int MicMeterValue(int input_level) {
    return input_level >= -9999 ? MeterValue(input_level) + 7 : 0;
}

int LitSegments(int meter_value) {
    const int lit = meter_value * kMeterSegments / 100;
    return lit < 0 ? 0 : (lit > kMeterSegments ? kMeterSegments : lit);
}

std::string PartyLine(std::string_view name, const PeerAddress& address) {
    const std::string n(name);
    if (address.port == kVoicePort)
        return PrintfText(kPartyLine, n.c_str(), address.Dotted().c_str());
    return PrintfText(kPartyLinePort, n.c_str(), address.Dotted().c_str(),
                      static_cast<int>(address.port));
}

std::string IncomingCallText(std::string_view identity, const PeerAddress& address) {
    const std::string n(identity);
    if (address.port == kVoicePort)
        return PrintfText(kIncomingCallText, n.c_str(), address.Dotted().c_str());
    return PrintfText(kIncomingCallTextPort, n.c_str(), address.Dotted().c_str(),
                      static_cast<int>(address.port));
}

std::optional<PeerAddress> PartyLineAddress(std::string_view line) {
    const size_t open = line.rfind('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view inside = line.substr(open + 1);
    if (inside.ends_with(')'))
        inside.remove_suffix(1);
    uint16_t port = kVoicePort;
    const size_t colon = inside.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view digits = inside.substr(colon + 1);
        if (digits.empty() || digits.size() > 5)
            return std::nullopt;
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535)
            return std::nullopt;
        port = static_cast<uint16_t>(value);
        inside = inside.substr(0, colon);
    }
    return PeerAddress::FromDotted(inside, port);
}

// Only the first "> " splits, so any later one stays in the copied text.
std::string ChatCopyText(std::string_view line) {
    const size_t mark = line.find("> ");
    if (mark == std::string_view::npos)
        return std::string(line);
    return std::string(line.substr(mark + 2));
}

std::string CutTo(std::string_view text, size_t limit) {
    return std::string(text.substr(0, limit));
}

bool HangupNeedsChoice(bool setup_in_progress, size_t party_count) {
    return !setup_in_progress && party_count >= 2;
}

// Ticks count from 1 and each call advances one; once past kEndTick every call returns an empty
// Step. Decisions fall on multiples of 25, and the peak restarts after each. Before tick 1000 the
// level moves 25 down when the peak tops -500 or 25 up when it stays under -1000, within 0..1000.
// From 1000 to 1475 each decision sets the threshold to peak / 100 + 10: a peak of -4200 gives
// -32.
TuningSession::Step TuningSession::Tick(int level) {
    Step step;
    if (tick_ > kEndTick)
        return step;
    if (level > peak_)
        peak_ = level;
    const bool decision = tick_ % kDecisionTicks == 0;
    if (tick_ < kQuietTick) {
        if (decision) {
            int wanted = mic_level_;
            if (peak_ > -500)
                wanted = mic_level_ - kLevelStep < 0 ? 0 : mic_level_ - kLevelStep;
            else if (peak_ < -1000)
                wanted = mic_level_ + kLevelStep > 1000 ? 1000 : mic_level_ + kLevelStep;
            step.level_changed = wanted != mic_level_;
            mic_level_ = wanted;
            peak_ = kPeakReset;
        }
    } else {
        if (tick_ == kQuietTick)
            step.now_quiet = true;
        if (decision && tick_ < kEndTick) {
            threshold_ = peak_ / 100 + 10;
            step.threshold_changed = true;
            peak_ = kPeakReset;
        }
        if (tick_ == kEndTick)
            step.complete = true;
    }
    ++tick_;
    return step;
}

}  // namespace voxling
