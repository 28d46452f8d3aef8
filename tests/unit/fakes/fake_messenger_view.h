// A messenger view that records what the core shows and does, answers questions from a queue,
// and lets a pause move a fake clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_address_book_view.h"
#include "fakes/fake_clock.h"
#include "messenger/messenger_view.h"

class FakeMessengerView final : public MessengerView {
  public:
    // `clock`, when given, moves on by each `WaitSeconds`.
    explicit FakeMessengerView(FakeClock* clock = nullptr) : clock_(clock) {}

    // The address book part is the shared fake: statuses, questions, answers and the boxes live
    // there, and its `events` list holds every call of this view too.
    void ShowStatus(const std::string& text) override { book.ShowStatus(text); }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        return book.AskYesNo(text, caption);
    }
    std::string AddressBoxText() override { return book.AddressBoxText(); }
    void SetAddressBoxText(const std::string& text) override { book.SetAddressBoxText(text); }
    std::string NickBoxText() override { return book.NickBoxText(); }
    void SetNickBoxText(const std::string& text) override { book.SetNickBoxText(text); }
    void EnableNickBox(bool enabled) override { book.EnableNickBox(enabled); }
    void SetClipboardText(const std::string& text) override { book.SetClipboardText(text); }

    std::string StatusText() override;
    void Beep(uint32_t frequency, uint32_t ms) override;
    void AppendChatText(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    std::string MenuCaption(MenuCommand item) override;
    void SetMenuCaption(MenuCommand item, const std::string& caption) override;
    void SetMenuCaption(ContextCommand item, const std::string& caption) override;
    void EnableMenuItem(MenuCommand item, bool enabled) override;
    std::string WindowTitle() override { return title; }
    void SetWindowTitle(const std::string& text) override;
    void FocusSendWindow() override { ++send_window_focused; }
    std::string NameBoxText() override { return name_box; }
    void SetNameBoxText(const std::string& text) override;
    void ShowAddressBook(const std::vector<std::string>& entries,
                         std::optional<size_t> selection) override;
    void ApplyLayout(const WindowLayout& layout) override;
    WindowLayout RecordedLayout() override { return recorded_layout; }
    void ApplyDisplaySettings(const Settings& settings) override;
    void ShowSplash() override;
    void HideSplash() override;
    void ShowMainWindow() override;
    bool MainWindowShown() override { return main_window_shown; }
    void StartIconTimer() override;
    void StartAddressCheckTimer() override;
    void StopAddressCheckTimer() override;
    void RefreshTrayIcon() override;
    void RemoveTrayIcon() override;
    void WaitSeconds(double seconds) override;
    // A pass's wait is its `seconds`; the rest it was allowed is recorded in `rests`.
    void WaitForNextPass(double seconds, uint32_t rest_ms) override;
    std::string SendWindowText() override { return send_text; }
    void SetSendWindowText(const std::string& text) override;
    void InsertSendText(const std::string& text) override;
    void DeleteSendSelection() override;
    void ApplySendWindowStyle() override;
    void SetUserButtonCaption(int n, const std::string& caption) override;
    void EnableUserButton(int n, bool enabled) override;
    Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
    void PlaySoundFile(const std::string& file_name) override;
    void RestoreMainWindow() override;
    void MinimiseMainWindow() override;
    std::string AwayEditorText() override { return away_editor; }
    void SetAwayEditorText(const std::string& text) override;
    void HideAwayWindow() override;
    std::string SelectedPaneText(bool chat) override {
        return chat ? chat_selection : send_selection_text;
    }
    void ReplacePaneSelection(bool chat, const std::string& text) override {
        Record(std::string(chat ? "chat" : "send") + " selection put back: " + text);
    }
    void StartCommand(const std::string& command_line) override {
        started.push_back(command_line);
        Record("start: " + command_line);
    }
    std::string ChatWindowText() override { return chat; }
    size_t ChatLength() override { return chat.size(); }
    std::string ChatHead(size_t length) override { return chat.substr(0, length); }
    void RemoveChatHead(size_t length) override {
        chat.erase(0, length);
        Record("chat head removed: " + std::to_string(length));
    }
    void ScrollChatToEnd() override { Record("chat scrolled to end"); }
    void ClearChatWindow() override;
    void InsertChatText(const std::string& text) override;
    void ShowHotkeysWindow(const std::string& text) override;
    void RepaintMainWindow() override { Record("repaint"); }
    void SetWordWrap(bool on) override;
    void SetOnTop(bool on) override;
    void SetMinimiseToTray(bool to_tray) override;
    void SetIconNumber(int number) override;
    void SetStockSendFont() override;

    // Save as, Open file, printing, find, fonts and colours: the dialogs answer from the
    // fields below; everything done is recorded.
    std::optional<std::string> ChooseSaveAsFile(const std::string& folder) override {
        Record("save dialog in " + folder);
        return save_as_choice;
    }
    std::optional<std::string> ChooseFileToOpen() override {
        Record("open dialog");
        return open_choice;
    }
    std::optional<int> ChoosePrinter() override {
        Record("print dialog");
        return printer_dpi;
    }
    void Print(const PrintJob& job) override {
        printed.push_back(job);
        Record("print");
    }
    void HideChatSelection(bool hide) override {
        Record(hide ? "chat selection hidden" : "chat selection shown");
    }
    void SelectChatText(std::optional<size_t> start, size_t length) override {
        chat_selected = start ? std::optional(std::make_pair(*start, length)) : std::nullopt;
        Record("chat selected");
    }
    std::optional<PaneStyle> ChooseChatFont(const PaneStyle& current) override {
        font_dialog_start = current;
        Record("font dialog");
        return font_choice;
    }
    std::optional<uint32_t> ChooseColour(uint32_t current,
                                         const std::array<uint32_t, 16>& custom) override {
        colour_dialog_start = current;
        custom_colours = custom;
        Record("colour dialog");
        return colour_choice;
    }
    void ApplyPaneStyle(const PaneStyle& style) override {
        pane_style = style;
        Record("pane style");
    }
    void SetPaneBackground(uint32_t colour) override {
        pane_background = colour;
        Record("pane background");
    }
    void PlaceSendCaret(bool at_start) override {
        Record(at_start ? "send caret to start" : "send caret to end");
    }

    std::optional<std::string> save_as_choice;  // nothing: the dialog is cancelled
    std::optional<std::string> open_choice;
    std::optional<int> printer_dpi;  // nothing: cancelled or no printer
    std::vector<PrintJob> printed;
    std::optional<std::pair<size_t, size_t>> chat_selected;  // start, length
    std::optional<PaneStyle> font_choice;
    std::optional<PaneStyle> font_dialog_start;
    std::optional<uint32_t> colour_choice;
    std::optional<uint32_t> colour_dialog_start;
    std::array<uint32_t, 16> custom_colours{};
    std::optional<PaneStyle> pane_style;
    std::optional<uint32_t> pane_background;

    // Every chat line as inserted (line ends included), and the chat window's whole text.
    std::vector<std::string> chat_inserts;
    std::string chat;

    std::vector<std::string> messages;  // information boxes, in order
    struct Tone {
        uint32_t frequency = 0;
        uint32_t ms = 0;
        bool operator==(const Tone&) const = default;
    };
    std::vector<Tone> beeps;

    // Captions set by the core; an item never set reads as `initial_captions` has it (the
    // creation caption a test chose), else empty.
    std::map<MenuCommand, std::string> captions;
    std::map<MenuCommand, std::string> initial_captions;
    std::map<ContextCommand, std::string> context_captions;
    std::map<MenuCommand, bool> enabled;  // only the items the core has greyed or un-greyed

    std::string title;
    std::string name_box;
    int send_window_focused = 0;

    std::vector<std::string> picker_entries;
    std::optional<size_t> picker_selection;

    std::optional<WindowLayout> applied_layout;
    WindowLayout recorded_layout;
    std::optional<Settings> display_settings;

    bool splash_visible = false;
    bool main_window_shown = false;
    bool icon_timer_running = false;
    bool address_timer_running = false;
    bool tray_icon_removed = false;
    std::vector<double> waits;  // seconds, in order
    std::vector<uint32_t> rests;  // each pass's rest_ms, in order

    // The send window: its text and selection (start, length); no selection means the caret
    // stands at the end.
    std::string send_text;
    std::optional<std::pair<size_t, size_t>> send_selection;

    // User button captions as shown (index 0 is button 1), and which ones are greyed now.
    std::vector<std::string> button_captions = std::vector<std::string>(5);
    std::vector<bool> button_enabled = std::vector<bool>(5, true);

    // Yes/No/Cancel boxes asked, answered from `three_way_answers` (empty: Cancel, counted in
    // `book.unexpected_questions`).
    std::deque<Answer> three_way_answers;

    std::vector<std::string> sounds;  // file names, in order
    std::string away_editor;
    bool away_window_visible = true;

    // The window commands: the hotkeys window's text (nothing until shown), the display
    // switches as last set (nothing until set), the icon numbers set in order.
    std::optional<std::string> hotkeys_text;
    std::optional<bool> word_wrap;
    std::optional<bool> on_top;
    std::optional<bool> minimise_to_tray;
    std::vector<int> icons;
    std::vector<std::string> started;  // command lines, in order
    // The selected texts the web look-ups take.
    std::string chat_selection;
    std::string send_selection_text;

    FakeAddressBookView book;

    // Shortcuts into `book`.
    const std::vector<std::string>& statuses() const { return book.statuses; }
    std::vector<std::string>& events() { return book.events; }

  private:
    void Record(std::string event) { book.events.push_back(std::move(event)); }

    FakeClock* clock_ = nullptr;
};
