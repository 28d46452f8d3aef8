// The messenger's main window: conversation and send panes, entry row, user buttons, status bar,
// menus, tray icon and the two side windows. It shows what it is told and reports what the user
// does through `MainWindowEvents`; it decides nothing about messages.
#pragma once

#include <windows.h>
// richedit.h needs windows.h before it.
#include <richedit.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/win/message_box.h"
#include "common/win/tray_icon.h"
#include "common/win/window_object.h"
#include "messenger/layout.h"
#include "messenger/menu_command.h"
#include "messenger/settings.h"
#include "messenger/win/main_window_events.h"
#include "messenger/win/side_windows.h"
#include "messenger/win/splash.h"

class MainWindow final : public Wnd {
  public:
    MainWindow(HINSTANCE instance, MainWindowEvents& events);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() override;

    // Builds the hidden main window with `title`, every control, the menus, the context menu and
    // the hidden side windows and splash. False when a window could not be created.
    bool Create(const std::string& title);
    HINSTANCE instance() const { return instance_; }

    // Display routines. Names follow the core's view of the window.
    void ShowStatus(const std::string& text);
    std::string StatusText() const { return status_text_; }
    void Beep(uint32_t frequency, uint32_t ms);
    // Caret to the end of the chat, `text` inserted there as an undoable edit, scrolled into
    // view; the focus then goes to the send window.
    void AppendChatText(const std::string& text);
    // The chat's length, first characters and their removal, in the control's own characters.
    size_t ChatLength() const;
    std::string ChatHead(size_t length) const;
    void RemoveChatHead(size_t length);
    void ScrollChatToEnd();
    std::string ChatText() const;
    void SetChatText(const std::string& text);
    std::string SendText() const;
    void SetSendText(const std::string& text);
    void ShowMessage(const std::string& text);
    bool AskYesNo(const std::string& text, const std::string& caption);
    std::string MenuCaption(MenuCommand item) const;
    void SetMenuCaption(MenuCommand item, const std::string& caption);
    void SetMenuCaption(ContextCommand item, const std::string& caption);
    void EnableMenuItem(MenuCommand item, bool enabled);
    std::string WindowTitle() const;
    void SetWindowTitle(const std::string& title);
    void FocusSendWindow();
    std::string NameBoxText() const;
    void SetNameBoxText(const std::string& text);
    std::string AddressBoxText() const;
    void SetAddressBoxText(const std::string& text);
    std::string NickBoxText() const;
    void SetNickBoxText(const std::string& text);
    void EnableNickBox(bool enabled);
    void SetClipboardText(const std::string& text);
    void ShowAddressBook(const std::vector<std::string>& entries, std::optional<size_t> selection);
    std::optional<size_t> PickerSelection() const;
    std::string QuickButtonCaption(int index) const;
    void SetQuickButtonCaption(int index, const std::string& caption);
    void EnableQuickButton(int index, bool enabled);
    // Replaces the send window's selection at the caret as an undoable edit; deletes it.
    void InsertSendText(const std::string& text);
    void DeleteSendSelection();
    // Gives the send window again the font and colours of the last ApplyPaneStyle.
    void ApplySendWindowStyle();
    YesNoCancel AskYesNoCancel(const std::string& text, const std::string& caption);
    // Undo, cut, copy, paste, delete and select all on the focused rich-text pane.
    void RunEditCommand(ContextCommand command);
    void SetWordWrap(bool on);
    // Empties the chat window, which keeps the pane colours in use.
    void ClearChat();
    // Replaces the chat window's selection at its caret as an undoable edit.
    void InsertChatText(const std::string& text);
    // Hidden and shown again, so that everything is drawn anew.
    void Repaint();
    // The selected text of the chat (true) or send window, and text in place of that selection.
    std::string SelectedPaneText(bool chat) const;
    void ReplacePaneSelection(bool chat, const std::string& text);
    // The send window emptied, in the stock "System" font, black on white.
    void SetStockSendFont();
    // The chat and send windows' font (a LOGFONT's face, height, weight and italic byte) and
    // colours (0x00BBGGRR).
    void ApplyPaneStyle(const std::string& face, int height, int weight, int italic,
                        uint32_t background, uint32_t text_colour);
    void SetOnTop(bool on);
    // Find's marking in the chat window: hiding the selection, and selecting `length`
    // characters from `start` (a position in `ChatText`) scrolled into view, or none.
    void HideChatSelection(bool hide);
    void SelectChatText(std::optional<size_t> start, size_t length);
    // Both panes' background alone.
    void SetPaneBackground(uint32_t colour);
    // The send window's caret to the start or the end of its text.
    void PlaceSendCaret(bool at_start);

    // Geometry: a layout read from the settings file, and the one the last resize recorded.
    void ApplyLayout(const WindowLayout& layout);
    WindowLayout RecordedLayout() const { return recorded_; }

    // Showing, minimising (to the tray or the taskbar) and restoring.
    void ShowMainWindow();
    void SetMinimiseToTray(bool to_tray) { minimise_to_tray_ = to_tray; }
    void Minimise();
    void Restore();
    // The window and tray icon of icon number 1 to 4; other numbers change nothing.
    void SetIconNumber(int number);
    void RefreshTrayIcon();
    void RemoveTrayIcon();

    void ShowSplash() { splash_.Show(); }
    void HideSplash() { splash_.Hide(); }
    void ShowAwayWindow() { away_.Show(); }
    void HideAwayWindow() { away_.Hide(); }
    std::string AwayText() const { return away_.Text(); }
    void SetAwayText(const std::string& text) { away_.SetText(text); }
    void ShowHotkeys(const std::string& text) { hotkeys_.Show(text); }

  private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    bool CreateControls();
    void CreateMenus();
    void OnSize(WPARAM kind);
    void ApplyControlLayout();
    void OnCommand(WPARAM wparam, LPARAM lparam);
    LRESULT OnNotify(const NMHDR& header);
    LRESULT OnMessageFilter(const MSGFILTER& filter);
    void OnLink(const ENLINK& link);
    LRESULT OnMenuChar(WPARAM wparam);
    void OnTrayIcon(LPARAM mouse_message);
    bool OverSplitter(int x, int y) const;
    bool OnSetCursor(WPARAM wparam, LPARAM lparam);
    void OnLeftButtonDown(int x, int y);
    void OnMouseMove(int y);
    void EndSplitterDrag();
    void ShowContextMenu();
    void InsertLineBreakInSend();
    void RecordLayout();
    void SetUpStatusBar();
    // The status bar's window procedure in front of its own: passes its mouse messages to the
    // tooltip, and paints only the changed head of the line while ShowStatus asks for that.
    static LRESULT CALLBACK StatusBarProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam);
    // The part of the status bar that showing `after` in place of `before` needs painted: its
    // changed head when the rest of the line stays where it is; nothing for the whole bar.
    std::optional<RECT> StatusRepaintRect(const std::string& before, const std::string& after);
    // Marks all of the status bar right of `head` as painted.
    void ValidateStatusTail(const RECT& head);

    HINSTANCE instance_;
    MainWindowEvents& events_;
    HWND tooltip_ = nullptr;
    HWND chat_ = nullptr;
    HWND splitter_ = nullptr;
    HWND send_ = nullptr;
    HWND name_box_ = nullptr;
    HWND address_box_ = nullptr;
    HWND nick_box_ = nullptr;
    HWND picker_ = nullptr;
    HWND send_button_ = nullptr;
    std::array<HWND, kQuickButtonCount> quick_buttons_{};
    HWND status_bar_ = nullptr;
    // The status bar's font, set on it so that text widths measured here (in the memory DC
    // that holds it) are the widths it draws.
    HFONT status_font_ = nullptr;
    HDC status_measure_dc_ = nullptr;
    WNDPROC status_bar_proc_ = nullptr;
    // While ShowStatus sets a new text: the part of the bar a paint then needs.
    std::optional<RECT> status_head_;
    HMENU context_menu_ = nullptr;

    MainLayout layout_ = kCreationLayout;
    WindowLayout recorded_;
    bool dragging_ = false;
    int drag_offset_ = 0;

    std::string status_text_;
    bool minimise_to_tray_ = false;
    int icon_number_ = 1;
    HFONT pane_font_ = nullptr;
    uint32_t pane_background_ = 0;
    uint32_t pane_text_colour_ = 0;
    HICON small_icon_ = nullptr;
    HICON large_icon_ = nullptr;
    TrayIcon tray_;

    AwayWindow away_;
    HotkeysWindow hotkeys_;
    SplashWindow splash_;
};
