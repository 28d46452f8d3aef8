// Away mode: the countdown that makes an idle user away, the away switch and delay, and the away
// text that every echo carries meanwhile.
#include <cmath>

#include "common/files.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

namespace {

constexpr double kMsPerMinute = 60000;
constexpr double kMsPerSecond = 1000;
constexpr int64_t kSecondsPerMinute = 60;

}  // namespace

int64_t Messenger::ClockSecond() {
    return std::llround(static_cast<double>(clock_.NowMs()) / kMsPerSecond);
}

// Steps 1 to 3 of going away: minutes, away text, countdown restarted.
void Messenger::SetAwayTiming() {
    AwayState& away = state_.away;
    away.minutes = static_cast<int32_t>(
        std::nearbyint(static_cast<double>(state_.settings.away_delay_ms) / kMsPerMinute));
    away.minutes_text = std::to_string(away.minutes) + Text(kAwayMinutesEnd);
    const std::string path = state_.program_folder + Text(kAwayFile);
    // Only a missing file means the built-in text: an empty one is the user's choice.
    away.text =
        files::IsFile(path) ? files::Read(path).value_or(std::string()) : Text(kBuiltInAwayText);
    away.seconds = away.minutes * kSecondsPerMinute;
    away.start_second = ClockSecond();
}

void Messenger::GoAway() {
    SetAwayTiming();
    clock_.SleepMs(kAwayPauseMs);
    view_.ShowStatus(Text(kAwayDelayLead) + state_.away.minutes_text);
    state_.settings.away_now = 1;
    state_.away.disarmed = false;
}

void Messenger::CheckAwayCountdown() {
    const AwayState& away = state_.away;
    if (away.disarmed)
        return;
    const double elapsed =
        static_cast<double>(clock_.NowMs()) / kMsPerSecond - static_cast<double>(away.start_second);
    // Runs again every delay while the user stays away, re-reading the away file each time.
    if (elapsed > static_cast<double>(away.seconds))
        GoAway();
}

void Messenger::ToggleAway() {
    BusyScope busy(state_.busy_flag);
    // The caption holds the state: an expired countdown makes the user away without changing
    // it, and choosing the item then turns away on again.
    if (view_.MenuCaption(MenuCommand::kAway).find(kAwayOnWord) != std::string::npos) {
        state_.settings.away_now = 0;
        state_.away.disarmed = true;
        view_.SetMenuCaption(MenuCommand::kAway, Text(kAwayOffCaption));
        view_.ShowStatus(Text(kAwayOffLead) + state_.away.minutes_text);
        clock_.SleepMs(kAwayPauseMs);
    } else {
        state_.settings.away_now = 1;
        state_.away.disarmed = false;
        view_.SetMenuCaption(MenuCommand::kAway, Text(kAwayOnCaption));
        view_.ShowStatus(Text(kAwayOnLead) + state_.away.minutes_text);
        clock_.SleepMs(kAwayPauseMs);
        GoAway();
    }
    view_.FocusSendWindow();
}

void Messenger::StepAwayDelay() {
    int32_t& delay = state_.settings.away_delay_ms;
    // Wide enough for any delay a settings file may hold.
    const int64_t stepped = static_cast<int64_t>(delay) + kAwayDelayStepMs;
    delay = stepped > kMaxAwayDelayMs ? kMinAwayDelayMs : static_cast<int32_t>(stepped);
    state_.away.seconds = delay / 1000;
    state_.away.start_second = ClockSecond();
    // The minutes text of the away statuses keeps its value until the next `GoAway`.
    view_.ShowStatus(Text(kAwayStepLead) + PlainNumber(delay / kMsPerMinute) + Text(kAwayStepEnd));
}

void Messenger::ArmAwayAtStart() {
    state_.away.text = Text(kBuiltInAwayText);
    if (state_.settings.away_now == 1) {
        SetAwayTiming();
        view_.SetMenuCaption(MenuCommand::kAway, Text(kAwayAtStartCaption));
        state_.away.disarmed = false;
    } else {
        state_.away.disarmed = true;
    }
}

void Messenger::AwayUse() {
    BusyScope busy(state_.busy_flag);
    const std::string typed = view_.AwayEditorText();
    if (typed.empty()) {
        GoAway();
        view_.SetAwayEditorText(state_.away.text);
        clock_.SleepMs(kAwayWindowShowMs);
    } else {
        state_.away.text = typed;
    }
    view_.HideAwayWindow();
}

void Messenger::AwayCancel() {
    GoAway();
    view_.HideAwayWindow();
}

void Messenger::AwayClear() {
    view_.SetAwayEditorText("");
    GoAway();
}
