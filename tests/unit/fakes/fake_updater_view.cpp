// Records what the updater's core shows, for the tests to read.
#include "fakes/fake_updater_view.h"

#include <utility>

using Lock = std::lock_guard<std::mutex>;

// The text is added as given, with no line break, so the log is every appended text run together
// since the last ClearLog or Reset.
void FakeUpdaterView::AppendLog(const std::string& text) {
    Lock lock(mutex_);
    log_ += text;
}

void FakeUpdaterView::ClearLog() {
    Lock lock(mutex_);
    log_.clear();
}

void FakeUpdaterView::ShowStatus(const std::string& text) {
    Lock lock(mutex_);
    statuses_.push_back(text);
}

void FakeUpdaterView::ShowTrayIcon(TrayPicture icon) {
    Lock lock(mutex_);
    tray_icons.push_back(icon);
}

void FakeUpdaterView::ShowAccount(const AccountFields& shown) {
    Lock lock(mutex_);
    account = shown;
}

void FakeUpdaterView::ShowWanAddress(const std::string& text) {
    Lock lock(mutex_);
    wan_box = text;
}

void FakeUpdaterView::ShowProviderTick(ProviderTick shown) {
    Lock lock(mutex_);
    tick = shown;
}

void FakeUpdaterView::ShowMessage(const std::string& text) {
    Lock lock(mutex_);
    messages.push_back(text);
}

// The period is ignored; the arm count grows on every call, but the pending flag is only set, so
// two arms before one TakeReplyTimer still give a single expiry.
void FakeUpdaterView::ArmReplyTimer(uint32_t) {
    Lock lock(mutex_);
    ++reply_timer_arms;
    reply_timer_armed_ = true;
}

// Arming again overwrites the stored period; DisarmCheckTimer empties it, so has_value tells
// whether the timer is armed.
void FakeUpdaterView::ArmCheckTimer(uint32_t ms) {
    Lock lock(mutex_);
    check_timer_ms = ms;
}

void FakeUpdaterView::DisarmCheckTimer() {
    Lock lock(mutex_);
    check_timer_ms.reset();
}

// The public fields are cleared under the same lock as the private ones, back to the values a
// fresh object starts with.
void FakeUpdaterView::Reset() {
    Lock lock(mutex_);
    tray_icons.clear();
    account = AccountFields();
    wan_box.clear();
    tick = ProviderTick::kNone;
    messages.clear();
    reply_timer_arms = 0;
    check_timer_ms.reset();
    log_.clear();
    statuses_.clear();
    reply_timer_armed_ = false;
}

std::string FakeUpdaterView::log() const {
    Lock lock(mutex_);
    return log_;
}

std::vector<std::string> FakeUpdaterView::statuses() const {
    Lock lock(mutex_);
    return statuses_;
}

std::string FakeUpdaterView::status() const {
    Lock lock(mutex_);
    return statuses_.empty() ? std::string() : statuses_.back();
}

// Reads and clears the flag in one locked step, so a second call returns false until the core arms
// the timer again.
bool FakeUpdaterView::TakeReplyTimer() {
    Lock lock(mutex_);
    return std::exchange(reply_timer_armed_, false);
}
