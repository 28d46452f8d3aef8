// The main window's display routines: status bar, panes, boxes, picker, menus and edit commands.
#include "messenger/win/main_window.h"
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/win/controls.h"
#include "common/win/menu_items.h"
#include "common/win/message_box.h"
#include "messenger/status_repaint.h"
#include "messenger/text_search.h"
#include "messenger/texts.h"
#include "messenger/window_texts.h"
#include "messenger/win/ids.h"

using namespace quibbly;

namespace {

void SelectRange(HWND pane, LONG from, LONG to) {
    CHARRANGE range{from, to};
    SendMessageA(pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

// Replaces the selection with `text` as an edit the user can undo.
void ReplaceSelection(HWND pane, const std::string& text) {
    SendMessageA(pane, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string SelectedText(HWND pane) {
    CHARRANGE range{};
    SendMessageA(pane, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    if (range.cpMax <= range.cpMin)
        return {};
    std::string text(static_cast<size_t>(range.cpMax - range.cpMin) * 2 + 1, '\0');
    const LRESULT copied =
        SendMessageA(pane, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

void ApplyColours(HWND pane, uint32_t background, uint32_t text_colour) {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = text_colour;
    SendMessageA(pane, EM_SETBKGNDCOLOR, 0, background);
    SendMessageA(pane, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

}  // namespace

void MainWindow::SetUpStatusBar() {
    SetWindowLongPtrA(status_bar_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    status_bar_proc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        status_bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::StatusBarProc)));
    // Relayed by StatusBarProc: a tooltip's own subclass would look itself up (a window
    // property, a trip to the window server under Wine) for every message the bar gets.
    AddTooltip(tooltip_, window_, status_bar_, kStatusBarTip, false);

    // The font a status bar draws with unless told otherwise.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        // Systems before Vista know the structure without its last member.
        metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
        if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
            return;
    }
    status_font_ = CreateFontIndirectA(&metrics.lfStatusFont);
    status_measure_dc_ = CreateCompatibleDC(nullptr);
    if (!status_font_ || !status_measure_dc_)
        return;
    SelectObject(status_measure_dc_, status_font_);
    SendMessageA(status_bar_, WM_SETFONT, reinterpret_cast<WPARAM>(status_font_), FALSE);
}

LRESULT CALLBACK MainWindow::StatusBarProc(HWND bar, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(bar, GWLP_USERDATA));
    RelayToTooltip(self->tooltip_, bar, message, wparam, lparam);
    if (message == WM_PAINT && self->status_head_) {
        self->ValidateStatusTail(*self->status_head_);
        self->status_head_.reset();
    }
    return CallWindowProcA(self->status_bar_proc_, bar, message, wparam, lparam);
}

void MainWindow::ValidateStatusTail(const RECT& head) {
    RECT tail{};
    GetClientRect(status_bar_, &tail);
    tail.left = head.right;
    if (tail.left < tail.right)
        ValidateRect(status_bar_, &tail);
}

std::optional<RECT> MainWindow::StatusRepaintRect(const std::string& before,
                                                  const std::string& after) {
    // Where the text starts in the bar, and room for a glyph reaching past its advance: a
    // generous bound, since painting a little of the unchanged rest again costs nothing.
    constexpr int kTextStart = 8;
    constexpr int kOverhang = 8;
    const std::optional<size_t> lead = ChangedLead(before, after);
    if (!lead || *lead == 0 || !status_font_ || !status_measure_dc_)
        return std::nullopt;
    // A paint the bar still owes (part of it uncovered, say) must not be cut short.
    if (GetUpdateRect(status_bar_, nullptr, FALSE))
        return std::nullopt;
    const int length = static_cast<int>(*lead);
    SIZE was{};
    SIZE now{};
    if (!GetTextExtentPoint32A(status_measure_dc_, before.data(), length, &was) ||
        !GetTextExtentPoint32A(status_measure_dc_, after.data(), length, &now) ||
        was.cx != now.cx) {
        return std::nullopt;
    }
    RECT head{};
    GetClientRect(status_bar_, &head);
    head.right = std::min<LONG>(head.right, kTextStart + now.cx + kOverhang);
    return head;
}

void MainWindow::ShowStatus(const std::string& text) {
    // The poll cycle rewrites the status clock every pass; its text changes once a second, and
    // repainting the bar for nothing would be most of an idle messenger's work.
    if (text == status_text_ && !status_text_.empty())
        return;
    status_head_ = StatusRepaintRect(status_text_, text);
    status_text_ = text;
    // The bar asks to paint its whole line, but all except the changed head shows the same
    // text at the same place already. Wine's bar paints at once, within SB_SETTEXT (then
    // StatusBarProc leaves out the rest); another may paint later, from the queue. Under
    // Wine's default theme the bar's background is a gradient worked out pixel by pixel: the
    // whole line each second cost more than all the rest of an idle pass.
    SendMessageA(status_bar_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (status_head_) {
        // Not painted yet: the paint to come finds only the head to do.
        ValidateStatusTail(*status_head_);
        status_head_.reset();
    }
}

void MainWindow::Beep(uint32_t frequency, uint32_t ms) {
    ::Beep(frequency, ms);
}

void MainWindow::AppendChatText(const std::string& text) {
    ScrollChatToEnd();
    ReplaceSelection(chat_, text);
    SendMessageA(chat_, EM_SCROLLCARET, 0, 0);
    FocusSendWindow();
}

// Rich edit positions count a line end as one character; GTL_NUMCHARS without GTL_USECRLF
// counts the same way, so the three agree.
size_t MainWindow::ChatLength() const {
    GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    const LRESULT length =
        SendMessageA(chat_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0);
    return length > 0 ? static_cast<size_t>(length) : 0;
}

std::string MainWindow::ChatHead(size_t length) const {
    std::string text(length * 2 + 1, '\0');
    TEXTRANGEA range{{0, static_cast<LONG>(length)}, text.data()};
    const LRESULT copied =
        SendMessageA(chat_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

// Only ever followed by an append, which puts the caret at the end again.
void MainWindow::RemoveChatHead(size_t length) {
    SendMessageA(chat_, WM_SETREDRAW, FALSE, 0);
    SelectRange(chat_, 0, static_cast<LONG>(length));
    SendMessageA(chat_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    SendMessageA(chat_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(chat_, nullptr, TRUE);
}

void MainWindow::ScrollChatToEnd() {
    SelectRange(chat_, -1, -1);
    SendMessageA(chat_, EM_SCROLLCARET, 0, 0);
}

std::string MainWindow::ChatText() const {
    return WindowText(chat_);
}
void MainWindow::SetChatText(const std::string& text) {
    SetWindowTextA(chat_, text.c_str());
}
std::string MainWindow::SendText() const {
    return WindowText(send_);
}
void MainWindow::SetSendText(const std::string& text) {
    SetWindowTextA(send_, text.c_str());
}

void MainWindow::ShowMessage(const std::string& text) {
    ShowReport(window_, text, std::string(kMessageBoxCaption));
}

bool MainWindow::AskYesNo(const std::string& text, const std::string& caption) {
    return ::AskYesNo(window_, text, caption);
}

std::string MainWindow::MenuCaption(MenuCommand item) const {
    return MenuItemText(GetMenu(window_), MenuId(item));
}

void MainWindow::SetMenuCaption(MenuCommand item, const std::string& caption) {
    SetMenuItemText(GetMenu(window_), MenuId(item), caption);
    DrawMenuBar(window_);
}

void MainWindow::SetMenuCaption(ContextCommand item, const std::string& caption) {
    SetMenuItemText(context_menu_, ContextId(item), caption);
}

void MainWindow::EnableMenuItem(MenuCommand item, bool enabled) {
    EnableMenuCommand(GetMenu(window_), MenuId(item), enabled);
}

std::string MainWindow::WindowTitle() const {
    return WindowText(window_);
}
void MainWindow::SetWindowTitle(const std::string& title) {
    SetWindowTextA(window_, title.c_str());
}

void MainWindow::FocusSendWindow() {
    SetFocus(send_);
}

std::string MainWindow::NameBoxText() const {
    return WindowText(name_box_);
}
void MainWindow::SetNameBoxText(const std::string& text) {
    SetWindowTextA(name_box_, text.c_str());
}
std::string MainWindow::AddressBoxText() const {
    return WindowText(address_box_);
}
void MainWindow::SetAddressBoxText(const std::string& text) {
    SetWindowTextA(address_box_, text.c_str());
    UpdateWindow(address_box_);
}
std::string MainWindow::NickBoxText() const {
    return WindowText(nick_box_);
}
void MainWindow::SetNickBoxText(const std::string& text) {
    SetWindowTextA(nick_box_, text.c_str());
    UpdateWindow(nick_box_);
}
void MainWindow::EnableNickBox(bool enabled) {
    EnableWindow(nick_box_, enabled);
}

void MainWindow::SetClipboardText(const std::string& text) {
    if (!OpenClipboard(window_))
        return;
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        if (void* bytes = GlobalLock(memory)) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_TEXT, memory))
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void MainWindow::ShowAddressBook(const std::vector<std::string>& entries,
                                 std::optional<size_t> selection) {
    SendMessageA(picker_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(picker_, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries) {
        SendMessageA(picker_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    const WPARAM index = selection && *selection < entries.size() ? *selection : WPARAM(-1);
    SendMessageA(picker_, CB_SETCURSEL, index, 0);
    SendMessageA(picker_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(picker_, nullptr, TRUE);
}

std::optional<size_t> MainWindow::PickerSelection() const {
    const LRESULT index = SendMessageA(picker_, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return std::nullopt;
    return static_cast<size_t>(index);
}

std::string MainWindow::QuickButtonCaption(int index) const {
    if (index < 0 || index >= kQuickButtonCount)
        return {};
    return WindowText(quick_buttons_[index]);
}

void MainWindow::SetQuickButtonCaption(int index, const std::string& caption) {
    if (index < 0 || index >= kQuickButtonCount)
        return;
    SetWindowTextA(quick_buttons_[index], caption.c_str());
}

void MainWindow::RunEditCommand(ContextCommand command) {
    HWND pane = GetFocus() == chat_ ? chat_ : send_;
    switch (command) {
        case ContextCommand::kUndo:
            SendMessageA(pane, WM_UNDO, 0, 0);
            break;
        case ContextCommand::kCut:
            SendMessageA(pane, WM_CUT, 0, 0);
            break;
        case ContextCommand::kDelete:
            SendMessageA(pane, WM_CLEAR, 0, 0);
            break;
        case ContextCommand::kCopy:
        case ContextCommand::kPaste: {
            // The selection is put back after the copy or paste, so Paste keeps the selected
            // text after the pasted one instead of replacing it, as users of old copies expect.
            const std::string selected = SelectedText(pane);
            SendMessageA(pane, command == ContextCommand::kCopy ? WM_COPY : WM_PASTE, 0, 0);
            ReplaceSelection(pane, selected);
            break;
        }
        case ContextCommand::kSelectAll:
            SelectRange(pane, 0, GetWindowTextLengthA(pane));
            SendMessageA(pane, EM_SCROLLCARET, 0, 0);
            break;
        default:
            break;
    }
}

void MainWindow::SetWordWrap(bool on) {
    // Line width 0 wraps at the window edge; 1 is narrower than any character, which the
    // control takes as "do not wrap".
    for (HWND pane : {chat_, send_})
        SendMessageA(pane, EM_SETTARGETDEVICE, 0, on ? 0 : 1);
}

void MainWindow::SetOnTop(bool on) {
    const HWND band = on ? HWND_TOPMOST : HWND_NOTOPMOST;
    SetWindowPos(window_, band, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(tooltip_, band, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::ApplyPaneStyle(const std::string& face, int height, int weight, int italic,
                                uint32_t background, uint32_t text_colour) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = static_cast<BYTE>(italic);
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, face.c_str(), LF_FACESIZE);
    HFONT created = CreateFontIndirectA(&font);
    if (created) {
        for (HWND pane : {chat_, send_})
            SendMessageA(pane, WM_SETFONT, reinterpret_cast<WPARAM>(created), TRUE);
        if (pane_font_)
            DeleteObject(pane_font_);
        pane_font_ = created;
    }
    pane_background_ = background;
    pane_text_colour_ = text_colour;
    for (HWND pane : {chat_, send_})
        ApplyColours(pane, background, text_colour);
}

void MainWindow::ClearChat() {
    SetWindowTextA(chat_, "");
    ApplyColours(chat_, pane_background_, pane_text_colour_);
}

void MainWindow::InsertChatText(const std::string& text) {
    ReplaceSelection(chat_, text);
}

void MainWindow::Repaint() {
    ShowWindow(window_, SW_HIDE);
    ShowWindow(window_, SW_SHOWNORMAL);
}

std::string MainWindow::SelectedPaneText(bool chat) const {
    return SelectedText(chat ? chat_ : send_);
}

void MainWindow::ReplacePaneSelection(bool chat, const std::string& text) {
    ReplaceSelection(chat ? chat_ : send_, text);
}

void MainWindow::SetStockSendFont() {
    constexpr uint32_t kWhite = 0xFFFFFF;
    constexpr uint32_t kBlack = 0x000000;
    SetWindowTextA(send_, "");
    SendMessageA(send_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), TRUE);
    ApplyColours(send_, kWhite, kBlack);
}

void MainWindow::ApplySendWindowStyle() {
    if (pane_font_)
        SendMessageA(send_, WM_SETFONT, reinterpret_cast<WPARAM>(pane_font_), TRUE);
    ApplyColours(send_, pane_background_, pane_text_colour_);
}

void MainWindow::EnableQuickButton(int index, bool enabled) {
    if (index < 0 || index >= kQuickButtonCount)
        return;
    EnableWindow(quick_buttons_[index], enabled);
}

void MainWindow::InsertSendText(const std::string& text) {
    ReplaceSelection(send_, text);
}

void MainWindow::DeleteSendSelection() {
    SendMessageA(send_, WM_CLEAR, 0, 0);
}

YesNoCancel MainWindow::AskYesNoCancel(const std::string& text, const std::string& caption) {
    return ::AskYesNoCancel(window_, text, caption);
}

void MainWindow::HideChatSelection(bool hide) {
    SendMessageA(chat_, EM_HIDESELECTION, hide ? TRUE : FALSE, 0);
}

void MainWindow::SelectChatText(std::optional<size_t> start, size_t length) {
    if (!start) {
        // A start of -1 takes the selection away.
        SelectRange(chat_, -1, -1);
    } else {
        // The control counts each line break as one character, the window text as two.
        const std::string text = ChatText();
        SelectRange(chat_, static_cast<LONG>(ControlPosition(text, *start)),
                    static_cast<LONG>(ControlPosition(text, *start + length)));
    }
    SendMessageA(chat_, EM_SCROLLCARET, 0, 0);
}

void MainWindow::SetPaneBackground(uint32_t colour) {
    pane_background_ = colour;
    for (HWND pane : {chat_, send_})
        SendMessageA(pane, EM_SETBKGNDCOLOR, 0, colour);
}

void MainWindow::PlaceSendCaret(bool at_start) {
    SelectRange(send_, at_start ? 0 : -1, at_start ? 0 : -1);
    SendMessageA(send_, EM_SCROLLCARET, 0, 0);
}
