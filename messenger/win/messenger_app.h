// The running messenger: joins the main window to the core, implements the core's view with
// the window's controls, and runs start-up and the poll cycle.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/clock.h"
#include "common/win/multimedia_timer.h"
#include "messenger/hotkeys.h"
#include "messenger/messenger.h"
#include "messenger/win/chat_printer.h"
#include "messenger/win/main_window.h"
#include "messenger/win/pane_dialogs.h"
#include "messenger/win/upgrade_fetch.h"

// Stands between the window and the core: each MessengerView call is passed to `window_` (or to
// `printer_` and the pane dialogs), each window event is passed to `core_`, and the object itself
// is the Clock handed to `upgrade_`. MainWindowEvents and Clock are private bases, so only this
// class and the objects it hands itself to can use those sides.
class MessengerApp final : public MessengerView, private MainWindowEvents, private Clock {
public:
    explicit MessengerApp(HINSTANCE instance);

    // Runs the messenger from start-up to exit; the process's exit code.
    int Run(const std::string& program_folder, const std::vector<std::string>& arguments);

    // AddressBookView
    void ShowStatus(const std::string& text) override { window_.ShowStatus(text); }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        return window_.AskYesNo(text, caption);
    }
    std::string AddressBoxText() override { return window_.AddressBoxText(); }
    void SetAddressBoxText(const std::string& text) override { window_.SetAddressBoxText(text); }
    std::string NickBoxText() override { return window_.NickBoxText(); }
    void SetNickBoxText(const std::string& text) override { window_.SetNickBoxText(text); }
    void EnableNickBox(bool enabled) override { window_.EnableNickBox(enabled); }
    void SetClipboardText(const std::string& text) override { window_.SetClipboardText(text); }

    // MessengerView
    std::string StatusText() override { return window_.StatusText(); }
    void Beep(uint32_t frequency, uint32_t ms) override { window_.Beep(frequency, ms); }
    void AppendChatText(const std::string& text) override { window_.AppendChatText(text); }
    void ShowMessage(const std::string& text) override { window_.ShowMessage(text); }
    std::string MenuCaption(MenuCommand item) override { return window_.MenuCaption(item); }
    void SetMenuCaption(MenuCommand item, const std::string& caption) override {
        window_.SetMenuCaption(item, caption);
    }
    void SetMenuCaption(ContextCommand item, const std::string& caption) override {
        window_.SetMenuCaption(item, caption);
    }
    void EnableMenuItem(MenuCommand item, bool enabled) override {
        window_.EnableMenuItem(item, enabled);
    }
    std::string WindowTitle() override { return window_.WindowTitle(); }
    void SetWindowTitle(const std::string& title) override { window_.SetWindowTitle(title); }
    void FocusSendWindow() override { window_.FocusSendWindow(); }
    std::string NameBoxText() override { return window_.NameBoxText(); }
    void SetNameBoxText(const std::string& text) override { window_.SetNameBoxText(text); }
    void ShowAddressBook(const std::vector<std::string>& entries,
                         std::optional<size_t> selection) override {
        window_.ShowAddressBook(entries, selection);
    }
    void ApplyLayout(const WindowLayout& layout) override { window_.ApplyLayout(layout); }
    WindowLayout RecordedLayout() override { return window_.RecordedLayout(); }
    void ApplyDisplaySettings(const Settings& settings) override;
    void ShowSplash() override { window_.ShowSplash(); }
    void HideSplash() override { window_.HideSplash(); }
    void ShowMainWindow() override { window_.ShowMainWindow(); }
    // True only when the window is both visible and not minimised. A window minimised to the tray
    // is hidden and fails the first test; one minimised to the taskbar is iconic and fails the
    // second.
    bool MainWindowShown() override {
        return IsWindowVisible(window_.hwnd()) && !IsIconic(window_.hwnd());
    }
    // MainWindow::SetIconNumber sets the tray icon whenever its number changes.
    void StartIconTimer() override {}
    void StartAddressCheckTimer() override;
    void StopAddressCheckTimer() override { address_check_timer_.Stop(); }
    void RefreshTrayIcon() override { window_.RefreshTrayIcon(); }
    void RemoveTrayIcon() override { window_.RemoveTrayIcon(); }
    void WaitSeconds(double seconds) override;
    void WaitForNextPass(double seconds, uint32_t rest_ms) override;
    std::string SendWindowText() override { return window_.SendText(); }
    void SetSendWindowText(const std::string& text) override { window_.SetSendText(text); }
    void InsertSendText(const std::string& text) override { window_.InsertSendText(text); }
    void DeleteSendSelection() override { window_.DeleteSendSelection(); }
    void ApplySendWindowStyle() override { window_.ApplySendWindowStyle(); }
    // The core numbers user buttons from 1 and the window numbers quick buttons from 0, so user
    // button 3 is quick button index 2.
    void SetUserButtonCaption(int n, const std::string& caption) override {
        window_.SetQuickButtonCaption(n - 1, caption);
    }
    // Same shift by one as SetUserButtonCaption: user button 1 is enabled or disabled as quick
    // button 0.
    void EnableUserButton(int n, bool enabled) override { window_.EnableQuickButton(n - 1, enabled); }
    Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;
    void PlaySoundFile(const std::string& file_name) override;
    void RestoreMainWindow() override { window_.Restore(); }
    void MinimiseMainWindow() override { window_.Minimise(); }
    std::string AwayEditorText() override { return window_.AwayText(); }
    void SetAwayEditorText(const std::string& text) override { window_.SetAwayText(text); }
    void HideAwayWindow() override { window_.HideAwayWindow(); }
    std::string SelectedPaneText(bool chat) override { return window_.SelectedPaneText(chat); }
    void ReplacePaneSelection(bool chat, const std::string& text) override {
        window_.ReplacePaneSelection(chat, text);
    }
    void StartCommand(const std::string& command_line) override;
    std::string ChatWindowText() override { return window_.ChatText(); }
    size_t ChatLength() override { return window_.ChatLength(); }
    std::string ChatHead(size_t length) override { return window_.ChatHead(length); }
    void RemoveChatHead(size_t length) override { window_.RemoveChatHead(length); }
    void ScrollChatToEnd() override { window_.ScrollChatToEnd(); }
    void ClearChatWindow() override { window_.ClearChat(); }
    void InsertChatText(const std::string& text) override { window_.InsertChatText(text); }
    void ShowHotkeysWindow(const std::string& text) override { window_.ShowHotkeys(text); }
    void RepaintMainWindow() override { window_.Repaint(); }
    void SetWordWrap(bool on) override { window_.SetWordWrap(on); }
    void SetOnTop(bool on) override { window_.SetOnTop(on); }
    void SetMinimiseToTray(bool to_tray) override { window_.SetMinimiseToTray(to_tray); }
    void SetIconNumber(int number) override { window_.SetIconNumber(number); }
    void SetStockSendFont() override { window_.SetStockSendFont(); }
    std::optional<std::string> ChooseSaveAsFile(const std::string& folder) override;
    std::optional<std::string> ChooseFileToOpen() override;
    // The printer dialog is owned by the main window, so it is modal over it.
    std::optional<int> ChoosePrinter() override { return printer_.Choose(window_.hwnd()); }
    void Print(const PrintJob& job) override { printer_.Print(job); }
    void HideChatSelection(bool hide) override { window_.HideChatSelection(hide); }
    void SelectChatText(std::optional<size_t> start, size_t length) override {
        window_.SelectChatText(start, length);
    }
    // The font and colour dialogs get the main window as owner; an empty result means the dialog
    // was cancelled, and the core receives it unchanged.
    std::optional<PaneStyle> ChooseChatFont(const PaneStyle& current) override {
        return ChoosePaneFont(window_.hwnd(), current);
    }
    std::optional<uint32_t> ChooseColour(uint32_t current,
                                         const std::array<uint32_t, 16>& custom) override {
        return ChoosePaneColour(window_.hwnd(), current, custom);
    }
    void ApplyPaneStyle(const PaneStyle& style) override;
    void SetPaneBackground(uint32_t colour) override { window_.SetPaneBackground(colour); }
    void PlaceSendCaret(bool at_start) override { window_.PlaceSendCaret(at_start); }

private:
    // MainWindowEvents
    void OnMenu(MenuCommand command) override;
    void OnContextMenu(ContextCommand command) override;
    void OnPickerChanged(size_t index) override;
    void OnKeyDown(unsigned key) override;
    void OnKeyUp(unsigned key) override;
    void OnAltCommand(AltCommand command) override;
    void OnTrayClose() override;
    void OnTimer(int which) override;
    // The send button and the quick buttons carry no text of their own; the core takes what to
    // send from the picker or from the numbered user button.
    void OnSendButton() override { core_.SendFromPicker(); }
    // The reverse of the shift in SetUserButtonCaption: quick button index 0 sends to user button
    // 1.
    void OnQuickButton(int index) override { core_.SendToButton(index + 1); }
    void OnAwayUse() override { core_.AwayUse(); }
    void OnAwayCancel() override { core_.AwayCancel(); }
    void OnAwayClear() override { core_.AwayClear(); }

    // Clock: the system's, but a pause lets window messages through.
    uint64_t NowMs() override { return SystemClock().NowMs(); }
    LocalTime Now() override { return SystemClock().Now(); }
    std::string DateText(const LocalTime& when) override { return SystemClock().DateText(when); }
    std::string TimeText(const LocalTime& when) override { return SystemClock().TimeText(when); }
    // Milliseconds become seconds for WaitSeconds, for example 250 ms becomes 0.25 s, so a sleep
    // asked for through the Clock side takes the same path as the core's own waits.
    void SleepMs(uint32_t ms) override { WaitSeconds(ms / 1000.0); }

    // Handles window messages until `until` (GetTickCount64), sleeping between them; true when
    // one of them may have changed something (with `until_change`, it returns then).
    bool HandleMessagesUntil(ULONGLONG until, bool until_change = false);
    // Asks for a kSocketMessage when a datagram waits on either listening socket; asked once
    // for each socket opened (the notice stays asked for until the socket is closed).
    void WatchSockets();

    void RunCtrlHotkey(unsigned key);
    void RunFunctionKey(unsigned key);
    // The address book commands change the list; the picker follows each.
    template <typename Command>
    void BookCommand(Command command);
    void Exit();
    // "&UpGrade": the check's steps run here, its fetches on the fetcher's thread.
    void StartUpgradeCheck();
    void UpgradeFetchDone(const UpgradeFetchResult& result);

    // Members are built in this order and destroyed in reverse. The window is built first and so
    // outlives every member declared after it.
    MainWindow window_;
    ChatPrinter printer_;
    // Declared before `core_` and `upgrade_`, so it already exists when `upgrade_` takes a
    // reference to it.
    MessengerState state_;
    Messenger core_;
    HotkeyTracker keys_;
    MultimediaTimer address_check_timer_;
    bool exiting_ = false;
    // The listening sockets (by OpenSerial) that WatchSockets has asked about.
    uint64_t watched_sockets_[2] = {};
    // Holds references to `core_`, `state_` and this object. It is declared after all three, so
    // they are built before it and destroyed after it. The static_cast picks the Clock base out of
    // the three bases this class derives from.
    UpgradeChecker upgrade_{core_, state_, *this, static_cast<Clock&>(*this), UpgradePublicKey()};
    // Last, so that it goes first: its thread has ended before anything it reports to.
    UpgradeFetcher upgrade_fetcher_{[this](const std::string& text) { core_.ShowStatus(text); },
                                    [this](const UpgradeFetchResult& result) {
                                        // Both callbacks capture `this`. Status text goes through
                                        // the core's ShowStatus rather than straight to the
                                        // window, and a finished fetch reaches UpgradeFetchDone.
                                        UpgradeFetchDone(result);
                                    }};
};
