// `MessengerView`: what the messenger's core needs from its main window, beyond the address book
// operations' own needs. The window front end implements it with real controls; tests use
// FakeMessengerView. Every method is called on the window thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/address_book_view.h"
#include "messenger/menu_command.h"
#include "messenger/pane_style.h"
#include "messenger/print_layout.h"
#include "messenger/settings.h"

class MessengerView : public AddressBookView {
  public:
    // The status bar's text as it stands now (the last ShowStatus text).
    virtual std::string StatusText() = 0;

    // A tone of `frequency` Hz for `ms` milliseconds; returns when it has finished.
    virtual void Beep(uint32_t frequency, uint32_t ms) = 0;

    // Moves the `ChatWindow`'s caret to the end of its text, scrolls it into view, inserts `text`
    // there exactly as given (the core adds the line ends) and gives the focus to the
    // `SendWindow`. The insertion can be undone like typing.
    virtual void AppendChatText(const std::string& text) = 0;

    // An information box: `text`, caption "quibbly", an OK button, no icon, brought to the
    // foreground. Returns once the user has closed it; window messages keep flowing meanwhile.
    virtual void ShowMessage(const std::string& text) = 0;

    // The caption of a menu item as it stands, and replacing it ("&" marks the mnemonic).
    virtual std::string MenuCaption(MenuCommand item) = 0;
    virtual void SetMenuCaption(MenuCommand item, const std::string& caption) = 0;
    virtual void SetMenuCaption(ContextCommand item, const std::string& caption) = 0;

    // Greys a menu item (false) or makes it choosable again (true).
    virtual void EnableMenuItem(MenuCommand item, bool enabled) = 0;

    // The `MainWindow`'s title.
    virtual std::string WindowTitle() = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;

    // Gives the keyboard focus to the `SendWindow`.
    virtual void FocusSendWindow() = 0;

    // The `NameBox` text as typed (untrimmed), and replacing it.
    virtual std::string NameBoxText() = 0;
    virtual void SetNameBoxText(const std::string& text) = 0;

    // Makes the `AddressPicker` show exactly `entries`, in order, with `selection` selected
    // (nothing selected when empty). Called after every change the core makes to the book.
    virtual void ShowAddressBook(const std::vector<std::string>& entries,
                                 std::optional<size_t> selection) = 0;

    // Moves and sizes the windows to a layout read from the settings file, at once.
    virtual void ApplyLayout(const WindowLayout& layout) = 0;

    // The layout the main window's last resize pass recorded, for the settings file.
    virtual WindowLayout RecordedLayout() = 0;

    // Applies the display values of `settings` to the windows: the chat and send windows' font
    // (face, height, weight, italic), background colour (`BackgroundColourInUse`) and text
    // colour, word wrap (line 19 is 1: wrap), the topmost state (line 18 is 1: on top) and the
    // icon of the stored icon number (line 36, 1 to 4; other values leave the icon as it is).
    virtual void ApplyDisplaySettings(const Settings& settings) = 0;

    // The splash window (" Quibbly v6.04 is Loading - Standby "): shown over everything until
    // hidden. Hiding a splash that is not shown does nothing.
    virtual void ShowSplash() = 0;
    virtual void HideSplash() = 0;

    // Shows the `MainWindow` in its normal state.
    virtual void ShowMainWindow() = 0;
    // Whether the main window can be seen now (not hidden in the tray, not minimized).
    virtual bool MainWindowShown() = 0;

    // `IconTimer`: keeps the tray icon showing the chosen icon number from now on. (The window
    // sets the icon whenever the number changes, so it needs no periodic tick: one would only
    // wake an idle messenger ten times a second.)
    virtual void StartIconTimer() = 0;

    // `AddressCheckTimer`: one-shot, 600000 ms. Starting it while it runs starts it anew;
    // stopping it when it does not run does nothing. Its expiry must reach the core as
    // `Messenger::AddressCheckDue` on the window thread (the timer callback posts a message):
    // the check itself then runs between two poll passes, never inside another command.
    virtual void StartAddressCheckTimer() = 0;
    virtual void StopAddressCheckTimer() = 0;

    // Sets the tray icon to the chosen icon number.
    virtual void RefreshTrayIcon() = 0;

    // Removes the notification-area icon, if there is one.
    virtual void RemoveTrayIcon() = 0;

    // ---- The conversation. ----

    // The `SendWindow`'s whole text, and replacing it (the caret then stands at its end).
    virtual std::string SendWindowText() = 0;
    virtual void SetSendWindowText(const std::string& text) = 0;

    // Inserts `text` at the `SendWindow`'s caret in place of its selection, as an undoable edit.
    virtual void InsertSendText(const std::string& text) = 0;

    // Deletes the `SendWindow`'s selection; nothing happens when nothing is selected.
    virtual void DeleteSendSelection() = 0;

    // Gives the `SendWindow` again the font, text colour and background colour in use for the
    // panes (as `ApplyDisplaySettings` or the font and colour commands last set them).
    virtual void ApplySendWindowStyle() = 0;

    // Shows `caption` on user button `n` (1 to 5) exactly as given, brackets included; an empty
    // caption leaves the button blank.
    virtual void SetUserButtonCaption(int n, const std::string& caption) = 0;

    // Lets the user click user button `n` (1 to 5) or not.
    virtual void EnableUserButton(int n, bool enabled) = 0;

    // A box with Yes, No and Cancel, no icon, brought to the foreground; returns the answer
    // (closing the box counts as Cancel). Window messages keep flowing meanwhile.
    enum class Answer { kYes, kNo, kCancel };
    virtual Answer AskYesNoCancel(const std::string& text, const std::string& caption) = 0;

    // Starts playing the wave file `file_name` (relative to the current folder) and returns at
    // once; a sound device that is busy skips it (PlaySoundA, SND_FILENAME | SND_ASYNC |
    // SND_NOWAIT). A missing file plays nothing and reports nothing.
    virtual void PlaySoundFile(const std::string& file_name) = 0;

    // Restore: with Minimize to Tray on, as a left click on the tray icon (the window shown,
    // brought to the foreground, the tray icon removed); otherwise the window shown in its normal
    // state. Then the focus goes to the `SendWindow`. A visible window stays as it is.
    virtual void RestoreMainWindow() = 0;

    // Minimize: with Minimize to Tray on the window is hidden and the tray icon added, otherwise
    // it is minimised to the taskbar; then the focus goes to the `SendWindow`.
    virtual void MinimiseMainWindow() = 0;

    // The away-text window's editor text, replacing it, and hiding the window.
    virtual std::string AwayEditorText() = 0;
    virtual void SetAwayEditorText(const std::string& text) = 0;
    virtual void HideAwayWindow() = 0;

    // ---- The window commands of the menus and Ctrl keys. ----

    // The selected text of the `ChatWindow` (true) or the `SendWindow` (false), and putting
    // `text` in place of that selection (the selection then collapses behind it).
    virtual std::string SelectedPaneText(bool chat) = 0;
    virtual void ReplacePaneSelection(bool chat, const std::string& text) = 0;

    // Starts `command_line` as a new process and returns at once; whether it ran is not known.
    virtual void StartCommand(const std::string& command_line) = 0;

    // The `ChatWindow`'s whole text.
    virtual std::string ChatWindowText() = 0;

    // The `ChatWindow`'s length, its first `length` characters, and removing them (not as an
    // edit the user can undo). All three count in the control's own characters, in which a
    // line end may be one character or two; they agree with each other.
    virtual size_t ChatLength() = 0;
    virtual std::string ChatHead(size_t length) = 0;
    virtual void RemoveChatHead(size_t length) = 0;

    // Scrolls the `ChatWindow` to the end of its text, the caret there.
    virtual void ScrollChatToEnd() = 0;

    // Empties the `ChatWindow` and gives it the text colour in use for the panes.
    virtual void ClearChatWindow() = 0;

    // Inserts `text` at the `ChatWindow`'s caret in place of its selection, as an undoable edit.
    virtual void InsertChatText(const std::string& text) = 0;

    // Shows the `HotkeysWindow` with `text` in place of what it held.
    virtual void ShowHotkeysWindow(const std::string& text) = 0;

    // Hides the `MainWindow` and shows it again in its normal state, so that it is redrawn whole.
    virtual void RepaintMainWindow() = 0;

    // Both rich-text windows wrap at their edge (true) or not at all.
    virtual void SetWordWrap(bool on) = 0;

    // The `MainWindow` (and the tooltip window) in the topmost band or out of it.
    virtual void SetOnTop(bool on) = 0;

    // Where minimizing goes from now on: the notification area (true) or the taskbar.
    virtual void SetMinimiseToTray(bool to_tray) = 0;

    // Empties the `SendWindow` and gives it the stock "System" font, black text on white.
    virtual void SetStockSendFont() = 0;

    // The window's small and large icon, and the tray icon, of icon number `number` (1 to 4).
    virtual void SetIconNumber(int number) = 0;

    // ---- Save as, Open file, printing, find, fonts and colours. ----

    // The save dialog ("Quibbly Save File Browser", "c_dialog.txt" offered, starting in
    // `folder`, text and all-files filters, asking before overwriting or creating a file): the
    // chosen full path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseSaveAsFile(const std::string& folder) = 0;
    // The open dialog ("Quibbly Select File to Open", the same filters, the file must exist).
    virtual std::optional<std::string> ChooseFileToOpen() = 0;

    // The print dialog: the chosen printer's vertical resolution in dots per inch (0 when it
    // does not tell), or nothing when it was cancelled or there is no printer.
    virtual std::optional<int> ChoosePrinter() = 0;
    // Prints every page of `job` as a document of its own: the first on the printer just
    // chosen, the others on the default printer. Printing errors go unnoticed.
    virtual void Print(const PrintJob& job) = 0;

    // Hides the `ChatWindow`'s selection (true) or shows it again.
    virtual void HideChatSelection(bool hide) = 0;
    // Selects `length` characters of the `ChatWindow` from `start` (a position in
    // `ChatWindowText`, CR LF counted as two) and scrolls them into view; nothing: no selection.
    virtual void SelectChatText(std::optional<size_t> start, size_t length) = 0;

    // The font dialog (screen and printer fonts, effects, existing fonts only) started from
    // `current`: the chosen face, height, weight, italic and text colour (its background is
    // `current`'s), or nothing when cancelled.
    virtual std::optional<PaneStyle> ChooseChatFont(const PaneStyle& current) = 0;
    // The colour dialog started from `current`, with `custom` as its 16 custom colours.
    virtual std::optional<uint32_t> ChooseColour(uint32_t current,
                                                 const std::array<uint32_t, 16>& custom) = 0;
    // Both rich-text windows in `style`: font, text colour of their whole text, background.
    virtual void ApplyPaneStyle(const PaneStyle& style) = 0;
    // Both rich-text windows' background alone.
    virtual void SetPaneBackground(uint32_t colour) = 0;
    // The `SendWindow`'s caret to the start (true) or the end of its text.
    virtual void PlaceSendCaret(bool at_start) = 0;

    // `WaitSeconds`: returns after `seconds` have passed, handling window messages meanwhile
    // (so every user command runs inside such a wait).
    virtual void WaitSeconds(double seconds) = 0;

    // The wait at the end of a poll pass: `WaitSeconds`(seconds), and then, when `rest_ms` is not
    // 0 (the pass found nothing to do), on until `rest_ms` have passed since the pass ended,
    // unless a window message or a datagram arrives first. It returns at a whole number of
    // `seconds` after its start, so that passes keep their rhythm.
    virtual void WaitForNextPass(double seconds, uint32_t rest_ms) = 0;
};
