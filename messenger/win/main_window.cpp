// The main window: creation from tables, the window procedure, layout, splitter, links and keys.
#include "messenger/win/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <vector>

#include "common/win/controls.h"
#include "common/win/menu_items.h"
#include "messenger/chat_limit.h"
#include "messenger/chat_link.h"
#include "messenger/menus.h"
#include "messenger/win/ids.h"
#include "messenger/window_texts.h"

using namespace quibbly;

namespace {

// Class name handed to CreateWnd, together with the arrow cursor and face brush, for the main
// window.
constexpr char kMainClass[] = "QuibblyMain";
// Resizable, with a close box but no minimise or maximise box: the close box minimises.
constexpr DWORD kMainStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
// Both panes are multiline rich edits with both scroll bars; ES_NOHIDESEL keeps a selection drawn
// while the pane lacks focus, and the send pane alone gets WS_TABSTOP in the table.
constexpr DWORD kPaneStyle = WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_WANTRETURN |
                             ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL;
// Single-line entry boxes scroll sideways past their width; each box's length limit comes from its
// table row.
constexpr DWORD kBoxStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Push buttons in the tab order; the send button's caption is fixed in the table, while the five
// user buttons start empty and get captions through SetQuickButtonCaption.
constexpr DWORD kButtonStyle = WS_TABSTOP | BS_PUSHBUTTON;
// A drop-down list's height is that of its open list; the closed box sizes itself to its font.
constexpr int kPickerListHeight = 200;
// Links longer than this are not web addresses anyone typed.
constexpr LONG kMaxLinkLength = 2048;

// Spreads `rect` into the ControlSpec's left, top, width and height fields in order; the zero
// after the style is the same for every row, and a limit of 0 is what rows without one pass.
constexpr ControlSpec ControlRow(int id, std::string_view class_name, std::string_view text,
                           const Rect& rect, DWORD style, int limit = 0,
                           std::string_view tooltip = {}) {
    // Aggregate order must match ControlSpec's fields exactly, since nothing here names them.
    return {id,          class_name, text, rect.left, rect.top, rect.width,
            rect.height, style,      0,    limit,     tooltip};
}

// Short alias so the table rows fit; every row starts at the creation layout, and OnSize replaces
// it as soon as Create finishes.
constexpr const MainLayout& kAt = kCreationLayout;

// Created in this order, which is also the tab order.
constexpr ControlSpec kMainControls[] = {
    ControlRow(kChatWindowId, kRichEditClass, "", kAt.chat, kPaneStyle),
    ControlRow(kSplitterId, "STATIC", "", kAt.splitter, SS_ETCHEDFRAME),
    ControlRow(kSendWindowId, kRichEditClass, "", kAt.send, kPaneStyle | WS_TABSTOP),
    ControlRow(kNameBoxId, "EDIT", "", kAt.name_box, kBoxStyle, kNameBoxLimit, kNameBoxTip),
    ControlRow(kAddressBoxId, "EDIT", "", kAt.address_box, kBoxStyle, kAddressBoxLimit, kAddressBoxTip),
    ControlRow(kNickBoxId, "EDIT", "", kAt.nick_box, kBoxStyle, kNickBoxLimit, kNickBoxTip),
    ControlRow(kAddressPickerId, "COMBOBOX", "",
         {kAt.picker.left, kAt.picker.top, kAt.picker.width, kPickerListHeight},
         WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, kPickerTip),
    ControlRow(kSendButtonId, "BUTTON", kSendButtonCaption, kAt.send_button, kButtonStyle, 0,
         kSendButtonTip),
    ControlRow(kQuickButtonFirstId + 0, "BUTTON", "", kAt.quick_buttons[0], kButtonStyle, 0,
         kQuickButtonTips[0]),
    ControlRow(kQuickButtonFirstId + 1, "BUTTON", "", kAt.quick_buttons[1], kButtonStyle, 0,
         kQuickButtonTips[1]),
    ControlRow(kQuickButtonFirstId + 2, "BUTTON", "", kAt.quick_buttons[2], kButtonStyle, 0,
         kQuickButtonTips[2]),
    ControlRow(kQuickButtonFirstId + 3, "BUTTON", "", kAt.quick_buttons[3], kButtonStyle, 0,
         kQuickButtonTips[3]),
    ControlRow(kQuickButtonFirstId + 4, "BUTTON", "", kAt.quick_buttons[4], kButtonStyle, 0,
         kQuickButtonTips[4]),
};

// Repaint is TRUE so each control redraws at its new place straight away, without waiting for the
// parent to invalidate it.
void Place(HWND control, const Rect& rect) {
    MoveWindow(control, rect.left, rect.top, rect.width, rect.height, TRUE);
}

}  // namespace

// The side windows and splash are only constructed here; Create makes their windows, after the
// main window exists, because the away window needs it as owner.
MainWindow::MainWindow(HINSTANCE instance, MainWindowEvents& events)
    : instance_(instance),
      events_(events),
      away_(instance, events),
      hotkeys_(instance),
      splash_(instance) {}

// The tray icon is removed first, while the window it reports to still exists; each side window
// handle that is still set is destroyed separately, and null handles are skipped.
MainWindow::~MainWindow() {
    tray_.Remove();
    if (pane_font_)
        DeleteObject(pane_font_);
    if (context_menu_)
        DestroyMenu(context_menu_);
    if (window_)
        DestroyWindow(window_);
    for (HWND side : {away_.hwnd(), hotkeys_.hwnd()}) {
        if (side)
            DestroyWindow(side);
    }
    // After the status bar that draws with it is gone.
    if (status_measure_dc_)
        DeleteDC(status_measure_dc_);
    if (status_font_)
        DeleteObject(status_font_);
}

// Rich Edit 2.0 must be loaded before the control table is built, because both panes use its
// class; without the DLL nothing is created and the call fails.
bool MainWindow::Create(const std::string& title) {
    // The bar classes cover the status bar and the tooltip control made in CreateControls.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);
    if (!LoadLibraryA("RICHED20.DLL"))
        return false;

    if (!CreateWnd(instance_, {kMainClass, nullptr, IDC_ARROW, FaceBrush()}, title,
                   {0, kMainStyle, kMainLeft, kMainTop, kMainOuterWidth, kMainOuterHeight}) ||
        !CreateControls())
        return false;
    // Menus come after the controls; a failure here is not checked, unlike window creation.
    CreateMenus();
    SetIconNumber(icon_number_);
    // Any side window that fails makes the whole Create fail, though the main window already
    // exists.
    if (!away_.Create(window_) || !hotkeys_.Create() || !splash_.Create())
        return false;
    // The creation positions give way to the layout of the real client area at once.
    OnSize(SIZE_RESTORED);
    return true;
}

bool MainWindow::CreateControls() {
    // The tooltip must exist before the table, since CreateControlTable attaches each row's tip to
    // it.
    tooltip_ = CreateTooltipControl(window_);
    if (!CreateControlTable(window_, kMainControls, tooltip_))
        return false;
    chat_ = GetDlgItem(window_, kChatWindowId);
    // Raises the chat's character limit to kChatControlLimit; a rich edit's default limit is far
    // smaller.
    SendMessageA(chat_, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(kChatControlLimit));
    splitter_ = GetDlgItem(window_, kSplitterId);
    send_ = GetDlgItem(window_, kSendWindowId);
    name_box_ = GetDlgItem(window_, kNameBoxId);
    address_box_ = GetDlgItem(window_, kAddressBoxId);
    nick_box_ = GetDlgItem(window_, kNickBoxId);
    picker_ = GetDlgItem(window_, kAddressPickerId);
    send_button_ = GetDlgItem(window_, kSendButtonId);
    // Button i has id kQuickButtonFirstId + i, the same mapping OnCommand reverses.
    for (int i = 0; i < kQuickButtonCount; ++i) {
        quick_buttons_[i] = GetDlgItem(window_, kQuickButtonFirstId + i);
    }
    // Its tip is watched by its own window procedure (SetUpStatusBar).
    status_bar_ = CreateStatusBar(window_, kStatusBarId, nullptr, {});
    if (!status_bar_)
        return false;
    // Runs after the status bar exists: it subclasses the bar and points its user data at this
    // object, which StatusBarProc reads.
    SetUpStatusBar();

    // The panes report keys and mouse buttons (hotkeys, context menu); the chat also its links.
    SendMessageA(chat_, EM_AUTOURLDETECT, TRUE, 0);
    SendMessageA(chat_, EM_SETEVENTMASK, 0, ENM_KEYEVENTS | ENM_MOUSEEVENTS | ENM_LINK);
    SendMessageA(send_, EM_SETEVENTMASK, 0, ENM_KEYEVENTS | ENM_MOUSEEVENTS);
    // Both panes start wrapping at their window edge.
    SetWordWrap(true);
    return true;
}

// Item ids are MenuId(command) and ContextId(command), so OnCommand gets the command back by
// subtracting the matching base.
void MainWindow::CreateMenus() {
    HMENU bar = CreateMenu();
    for (const Menu& menu : MenuBar()) {
        HMENU popup = CreatePopupMenu();
        for (const MenuItem& item : menu.items) {
            if (item.IsSeparator()) {
                AppendMenuSeparator(popup);
            } else {
                AppendMenuText(popup, MenuId(item.command), item.caption);
            }
        }
        AppendSubmenu(bar, popup, menu.caption);
    }
    // The bar belongs to the window from here on; the context menu is never attached, so the
    // destructor destroys it itself.
    SetMenu(window_, bar);

    context_menu_ = CreatePopupMenu();
    for (const ContextMenuItem& item : ContextMenu()) {
        if (item.IsSeparator()) {
            AppendMenuSeparator(context_menu_);
        } else {
            AppendMenuText(context_menu_, ContextId(item.command), item.caption);
        }
    }
}

// Cases that return skip DefWindowProcA; WM_SETCURSOR falls through to it when the cursor is not
// over the splitter.
LRESULT MainWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SIZE:
            OnSize(wparam);
            return 0;
        case WM_CLOSE:
            // The close box never destroys the window; Minimise decides between the tray and the
            // taskbar.
            Minimise();
            return 0;
        case WM_SETFOCUS:
            // Focus given to the main window is passed on to the send pane, so typing always lands
            // there.
            FocusSendWindow();
            return 0;
        case WM_COMMAND:
            OnCommand(wparam, lparam);
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lparam));
        case WM_MENUCHAR:
            return OnMenuChar(wparam);
        case WM_SETCURSOR:
            if (OnSetCursor(wparam, lparam))
                return TRUE;
            break;
        case WM_LBUTTONDOWN:
            OnLeftButtonDown(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
            return 0;
        case WM_MOUSEMOVE:
            // Moves matter only during a drag; capture keeps them coming even outside the bar.
            if (dragging_)
                OnMouseMove(GET_Y_LPARAM(lparam));
            return 0;
        case WM_LBUTTONUP:
        // Losing capture to another window ends a drag as well, so the splitter never stays stuck
        // to the mouse.
        case WM_CAPTURECHANGED:
            EndSplitterDrag();
            return 0;
        case kTrayMessage:
            OnTrayIcon(lparam);
            return 0;
        case kTimerMessage:
            // wparam tells which multimedia timer fired; it was posted from the timer thread.
            events_.OnTimer(static_cast<int>(wparam));
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

void MainWindow::OnSize(WPARAM kind) {
    // A minimised window reports an empty client area, and WM_SIZE can arrive from CreateWnd
    // before the controls exist.
    if (kind == SIZE_MINIMIZED || !chat_)
        return;
    RECT client;
    GetClientRect(window_, &client);
    RECT outer;
    GetWindowRect(window_, &outer);
    // Any dimension SpringBackSize leaves empty keeps the current outer size, so only what it asks
    // for changes.
    const SpringBack back = SpringBackSize(client.right, client.bottom);
    const int width = back.outer_width.value_or(outer.right - outer.left);
    const int height = back.outer_height.value_or(outer.bottom - outer.top);
    if (width != outer.right - outer.left || height != outer.bottom - outer.top) {
        // The resize this causes lays the controls out again.
        SetWindowPos(window_, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // A status bar places itself along the parent's bottom edge when sent WM_SIZE.
    SendMessageA(status_bar_, WM_SIZE, 0, 0);
    layout_ = LayOut(client.right, client.bottom);
    ApplyControlLayout();
    RecordLayout();
}

void MainWindow::ApplyControlLayout() {
    Place(chat_, layout_.chat);
    Place(splitter_, layout_.splitter);
    Place(send_, layout_.send);
    Place(name_box_, layout_.name_box);
    Place(address_box_, layout_.address_box);
    Place(nick_box_, layout_.nick_box);
    // The picker keeps its open-list height; the closed box sizes itself.
    Place(picker_,
          {layout_.picker.left, layout_.picker.top, layout_.picker.width, kPickerListHeight});
    Place(send_button_, layout_.send_button);
    for (int i = 0; i < kQuickButtonCount; ++i)
        Place(quick_buttons_[i], layout_.quick_buttons[i]);
}

void MainWindow::RecordLayout() {
    RECT outer;
    GetWindowRect(window_, &outer);
    // Pairs the control layout with the window's screen rectangle and reports it at once, so the
    // settings always hold the latest geometry.
    recorded_ = RememberLayout(
        layout_, {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top});
    events_.OnLayoutChanged(recorded_);
}

void MainWindow::ApplyLayout(const WindowLayout& layout) {
    // When the size changes, SetWindowPos sends WM_SIZE, so layout_ already fits the new client
    // area before the splitter is moved.
    SetWindowPos(window_, nullptr, layout.main_left, layout.main_top, layout.main_width,
                 layout.main_height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The remembered send pane top stands for where the user left the splitter.
    layout_ = DragSplitter(layout_, layout.send_top - (layout_.send.top - layout_.splitter.top));
    ApplyControlLayout();
    RecordLayout();
}

// The x range is half-open; y accepts one row above the bar through one row past it: top 296 and
// height 4 hit rows 295 to 300.
bool MainWindow::OverSplitter(int x, int y) const {
    const Rect& bar = layout_.splitter;
    // One pixel of slack on each side: the bar is thin.
    return x >= bar.left && x < bar.left + bar.width && y >= bar.top - 1 &&
           y <= bar.top + bar.height;
}

bool MainWindow::OnSetCursor(WPARAM wparam, LPARAM lparam) {
    // Only the main window's own client area counts; controls over it set their own cursors.
    if (reinterpret_cast<HWND>(wparam) != window_ || LOWORD(lparam) != HTCLIENT)
        return false;
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(window_, &point);
    // During a drag the sizing cursor stays even when the mouse leaves the bar.
    if (!dragging_ && !OverSplitter(point.x, point.y))
        return false;
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    return true;
}

void MainWindow::OnLeftButtonDown(int x, int y) {
    // The bar is a plain static, which lets mouse clicks fall through to us.
    if (!OverSplitter(x, y))
        return;
    dragging_ = true;
    // Keeps where inside the bar the grab happened: a grab at y 298 on top 296 gives 2, so a move
    // to 350 puts the top at 348 and the bar does not jump.
    drag_offset_ = y - layout_.splitter.top;
    SetCapture(window_);
}

// Only the chat, bar and send pane move during a drag; the layout is recorded once, in
// EndSplitterDrag.
void MainWindow::OnMouseMove(int y) {
    layout_ = DragSplitter(layout_, y - drag_offset_);
    Place(chat_, layout_.chat);
    Place(splitter_, layout_.splitter);
    Place(send_, layout_.send);
}

void MainWindow::EndSplitterDrag() {
    if (!dragging_)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; the nested call then
    // returns at once instead of recording twice.
    dragging_ = false;
    if (GetCapture() == window_)
        ReleaseCapture();
    RecordLayout();
}

void MainWindow::OnCommand(WPARAM wparam, LPARAM lparam) {
    const UINT id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    // A zero lparam means the command came from a menu, not a control; ids outside both ranges are
    // ignored.
    if (lparam == 0) {  // a menu item
        if (id >= kMenuIdFirst && id < kMenuIdFirst + kMenuCommandCount) {
            events_.OnMenu(static_cast<MenuCommand>(id - kMenuIdFirst));
        } else if (id >= kContextIdFirst && id < kContextIdFirst + kContextCommandCount) {
            events_.OnContextMenu(static_cast<ContextCommand>(id - kContextIdFirst));
        }
        return;
    }
    if (id == kSendButtonId && code == BN_CLICKED) {
        events_.OnSendButton();
    } else if (id >= kQuickButtonFirstId && id < kQuickButtonFirstId + kQuickButtonCount &&
               code == BN_CLICKED) {
        events_.OnQuickButton(static_cast<int>(id - kQuickButtonFirstId));
    } else if (id == kAddressPickerId && code == CBN_SELCHANGE) {
        // A change that leaves no selection (CB_ERR) reports nothing.
        if (const auto selection = PickerSelection())
            events_.OnPickerChanged(*selection);
    }
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
    // Notifications from any other control, such as the tooltip, are answered with 0.
    if (header.hwndFrom != chat_ && header.hwndFrom != send_)
        return 0;
    switch (header.code) {
        case EN_MSGFILTER:
            return OnMessageFilter(reinterpret_cast<const MSGFILTER&>(header));
        case EN_LINK:
            // Only the chat asks for link notifications, and only its links are opened.
            if (header.hwndFrom == chat_)
                OnLink(reinterpret_cast<const ENLINK&>(header));
            return 0;
        default:
            return 0;
    }
}

LRESULT MainWindow::OnMessageFilter(const MSGFILTER& filter) {
    switch (filter.msg) {
        case WM_KEYDOWN:
            // Keys are reported and then still reach the pane, so hotkeys never swallow typing.
            events_.OnKeyDown(static_cast<unsigned>(filter.wParam));
            break;
        case WM_KEYUP:
            events_.OnKeyUp(static_cast<unsigned>(filter.wParam));
            break;
        case WM_RBUTTONDOWN:
            // TrackPopupMenu waits until the menu closes; the chosen item comes back as WM_COMMAND
            // with a ContextId id.
            ShowContextMenu();
            break;
        default:
            break;
    }
    return 0;  // the control goes on with the message as usual
}

void MainWindow::OnLink(const ENLINK& link) {
    // Acting only on button-up opens each link once per click; other mouse messages over it are
    // ignored.
    if (link.msg != WM_LBUTTONUP)
        return;
    const LONG length = link.chrg.cpMax - link.chrg.cpMin;
    // Empty or reversed ranges, and anything over kMaxLinkLength characters, are dropped before
    // any buffer is sized.
    if (length <= 0 || length > kMaxLinkLength)
        return;
    // The range counts characters as the control keeps them, so the control cuts the text.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    TEXTRANGEA range{link.chrg, text.data()};
    const LRESULT copied =
        SendMessageA(chat_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    // A failed copy yields an empty string, and the check below decides about it like any other
    // text.
    const std::string url(text.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
    // A peer chooses what the chat holds: only web and mail addresses are handed to the shell,
    // as a document to open, never as a program or command line.
    if (!IsOpenableLink(url))
        return;
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT MainWindow::OnMenuChar(WPARAM wparam) {
    // LOWORD holds the typed character and HIWORD the menu flags; MF_POPUP marks a drop-down menu
    // that is already open.
    const AltCommand command = AltCombination(static_cast<char>(LOWORD(wparam)));
    // Only the menu bar's own Alt combinations reach here, not letters typed in an open menu.
    if (command == AltCommand::kNone || (HIWORD(wparam) & MF_POPUP)) {
        return DefWindowProcA(window_, WM_MENUCHAR, wparam, 0);
    }
    if (command == AltCommand::kLineBreak) {
        InsertLineBreakInSend();
    } else {
        events_.OnAltCommand(command);
    }
    // MNC_CLOSE ends menu mode after the combination has run, so no menu stays highlighted.
    return MAKELRESULT(0, MNC_CLOSE);
}

void MainWindow::InsertLineBreakInSend() {
    // The same empty range at -1 that ScrollChatToEnd uses; the break then goes in at that caret
    // as an undoable edit (TRUE).
    CHARRANGE end{-1, -1};
    SendMessageA(send_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    SendMessageA(send_, EM_SCROLLCARET, 0, 0);
    SendMessageA(send_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\r\n"));
}

void MainWindow::ShowContextMenu() {
    POINT point;
    GetCursorPos(&point);
    // TPM_RIGHTBUTTON lets the right button choose items too, since the menu was opened by a right
    // click.
    TrackPopupMenu(context_menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window_,
                   nullptr);
}
