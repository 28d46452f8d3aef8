// A messenger view that records what the core shows and does, answers questions from a queue,
// and lets a pause move a fake clock.
#include "fakes/fake_messenger_view.h"

#include <algorithm>
#include <cmath>

// The statuses live in the shared address book fake. This returns the last one, or empty when none
// was shown.
std::string FakeMessengerView::StatusText() {
    return book.statuses.empty() ? std::string() : book.statuses.back();
}

// Recorded both as a Tone and in the shared events, so tests can check its order against the other
// calls.
void FakeMessengerView::Beep(uint32_t frequency, uint32_t ms) {
    beeps.push_back({frequency, ms});
    Record("beep " + std::to_string(frequency) + " " + std::to_string(ms));
}

// `chat_inserts` keeps each piece and `chat` the running whole; InsertChatText, by contrast, only
// extends `chat`.
void FakeMessengerView::AppendChatText(const std::string& text) {
    chat_inserts.push_back(text);
    chat += text;
    Record("chat: " + text);
}

void FakeMessengerView::ShowMessage(const std::string& text) {
    messages.push_back(text);
    Record("message: " + text);
}

// A caption the core has set wins over `initial_captions`. An item found in neither map reads as
// empty.
std::string FakeMessengerView::MenuCaption(MenuCommand item) {
    if (const auto set = captions.find(item); set != captions.end())
        return set->second;
    const auto first = initial_captions.find(item);
    return first == initial_captions.end() ? std::string() : first->second;
}

// Both overloads record the same event text, so the events alone do not tell which menu was
// changed.
void FakeMessengerView::SetMenuCaption(MenuCommand item, const std::string& caption) {
    captions[item] = caption;
    Record("caption: " + caption);
}

void FakeMessengerView::SetMenuCaption(ContextCommand item, const std::string& caption) {
    context_captions[item] = caption;
    Record("caption: " + caption);
}

// `enabled` holds only the items this call has touched.
void FakeMessengerView::EnableMenuItem(MenuCommand item, bool on) {
    enabled[item] = on;
    Record(on ? "enable item" : "grey item");
}

void FakeMessengerView::SetWindowTitle(const std::string& text) {
    title = text;
    Record("title: " + text);
}

void FakeMessengerView::SetNameBoxText(const std::string& text) {
    name_box = text;
    Record("name: " + text);
}

void FakeMessengerView::ShowAddressBook(const std::vector<std::string>& entries,
                                        std::optional<size_t> selection) {
    picker_entries = entries;
    picker_selection = selection;
    Record("picker");
}

void FakeMessengerView::ApplyLayout(const WindowLayout& layout) {
    applied_layout = layout;
    Record("layout");
}

void FakeMessengerView::ApplyDisplaySettings(const Settings& settings) {
    display_settings = settings;
    Record("display settings");
}

void FakeMessengerView::ShowSplash() {
    splash_visible = true;
    Record("splash shown");
}

void FakeMessengerView::HideSplash() {
    splash_visible = false;
    Record("splash hidden");
}

void FakeMessengerView::ShowMainWindow() {
    main_window_shown = true;
    Record("main window shown");
}

void FakeMessengerView::StartIconTimer() {
    icon_timer_running = true;
    Record("icon timer started");
}

void FakeMessengerView::StartAddressCheckTimer() {
    address_timer_running = true;
    Record("address timer started");
}

void FakeMessengerView::StopAddressCheckTimer() {
    address_timer_running = false;
    Record("address timer stopped");
}

void FakeMessengerView::RefreshTrayIcon() {
    Record("tray icon refreshed");
}

void FakeMessengerView::RemoveTrayIcon() {
    tray_icon_removed = true;
    Record("tray icon removed");
}

// Seconds are rounded to whole milliseconds, so 2.5 s moves the clock by 2500 ms. Without a clock
// the wait is only recorded.
void FakeMessengerView::WaitSeconds(double seconds) {
    waits.push_back(seconds);
    if (clock_)
        clock_->Advance(static_cast<uint64_t>(std::llround(seconds * 1000)));
    Record("wait");
}

// The rest goes in `rests` first, then the call delegates, so each pass also shows in `waits` and
// as a "wait" event.
void FakeMessengerView::WaitForNextPass(double seconds, uint32_t rest_ms) {
    rests.push_back(rest_ms);
    WaitSeconds(seconds);
}

// New text drops any selection, which puts the caret at the end.
void FakeMessengerView::SetSendWindowText(const std::string& text) {
    send_text = text;
    send_selection.reset();
    Record("send window: " + text);
}

void FakeMessengerView::InsertSendText(const std::string& text) {
    // A test may have typed over the window since: a selection past its end is the caret there.
    auto [start, length] = send_selection.value_or(std::make_pair(send_text.size(), size_t{0}));
    // A selection starting at 10 in a 4-character text is treated as the caret at 4. A length
    // running past the end is cut short by replace.
    start = std::min(start, send_text.size());
    send_text.replace(start, length, text);
    // The caret lands just after the inserted text, so "ab" then "c" inserted at start 0 give
    // "abc".
    send_selection = std::make_pair(start + text.size(), size_t{0});
    Record("send insert: " + text);
}

void FakeMessengerView::DeleteSendSelection() {
    if (send_selection)
        send_text.erase(send_selection->first, send_selection->second);
    // The caret goes back to the end whether or not anything was erased.
    send_selection.reset();
    Record("send selection deleted");
}

void FakeMessengerView::ApplySendWindowStyle() {
    Record("send style");
}

// `n` counts from 1, so button 1 is index 0; `at` throws std::out_of_range outside 1..5. Unlike
// enabling, a caption change adds no event.
void FakeMessengerView::SetUserButtonCaption(int n, const std::string& caption) {
    button_captions.at(static_cast<size_t>(n - 1)) = caption;
}

void FakeMessengerView::EnableUserButton(int n, bool on) {
    button_enabled.at(static_cast<size_t>(n - 1)) = on;
    Record((on ? "enable button " : "grey button ") + std::to_string(n));
}

// The question goes into the book's shared `questions` list together with the yes/no questions. An
// empty queue answers Cancel and adds one to `unexpected_questions`.
MessengerView::Answer FakeMessengerView::AskYesNoCancel(const std::string& text,
                                                        const std::string& caption) {
    book.questions.push_back({text, caption});
    Record("ask3: " + caption);
    if (three_way_answers.empty()) {
        ++book.unexpected_questions;
        return Answer::kCancel;
    }
    const Answer answer = three_way_answers.front();
    three_way_answers.pop_front();
    return answer;
}

void FakeMessengerView::PlaySoundFile(const std::string& file_name) {
    sounds.push_back(file_name);
    Record("sound: " + file_name);
}

void FakeMessengerView::RestoreMainWindow() {
    Record("restored");
}

void FakeMessengerView::MinimiseMainWindow() {
    Record("minimised");
}

void FakeMessengerView::SetAwayEditorText(const std::string& text) {
    away_editor = text;
    Record("away editor: " + text);
}

void FakeMessengerView::HideAwayWindow() {
    away_window_visible = false;
    Record("away window hidden");
}

// Only `chat` is emptied; `chat_inserts` keeps its history.
void FakeMessengerView::ClearChatWindow() {
    chat.clear();
    Record("chat cleared");
}

void FakeMessengerView::InsertChatText(const std::string& text) {
    // The caret stands at the end of the chat in these tests.
    chat += text;
    Record("chat insert: " + text);
}

void FakeMessengerView::ShowHotkeysWindow(const std::string& text) {
    hotkeys_text = text;
    Record("hotkeys shown");
}

void FakeMessengerView::SetWordWrap(bool on) {
    word_wrap = on;
    Record(on ? "word wrap on" : "word wrap off");
}

void FakeMessengerView::SetOnTop(bool on) {
    on_top = on;
    Record(on ? "on top" : "not on top");
}

void FakeMessengerView::SetMinimiseToTray(bool to_tray) {
    minimise_to_tray = to_tray;
    Record(to_tray ? "minimise to tray" : "minimise to taskbar");
}

// Also empties `send_text`, while `send_selection` is left as it was.
void FakeMessengerView::SetStockSendFont() {
    send_text.clear();
    Record("stock send font");
}

// Each icon number is kept, so `icons` lists the icon numbers in the order they were set.
void FakeMessengerView::SetIconNumber(int number) {
    icons.push_back(number);
    Record("icon " + std::to_string(number));
}
