// The address book editor's window: the entry list, six text boxes, eight buttons and the
// status bar. It shows what the editor tells it and hands buttons, hotkeys and box keys on.
#include "bookedit/win/editor_window.h"

#include <commctrl.h>

#include "bookedit/texts.h"
#include "bookedit/win/ids.h"
#include "common/win/controls.h"
#include "common/win/message_box.h"
#include "common/win/start_program.h"
#include "common/win/window_helpers.h"

namespace {

constexpr char kWindowClass[] = "QuibblyBookEdit";
// A subclass is identified by its procedure and this id together, so RemoveWindowSubclass at
// WM_NCDESTROY must pass the same pair.
constexpr UINT_PTR kAddressRowSubclass = 1;
constexpr DWORD kBoxStyle = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
// ES_NUMBER refuses non-digit keys as they are typed; IsValidQuad still checks every character of
// the text.
constexpr DWORD kQuadStyle = kBoxStyle | ES_NUMBER;
constexpr DWORD kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;
// Matches the 30-character host entry BuildHostEntry makes.
constexpr int kHostNameLimit = 30;
constexpr int kQuadLimit = 3;
// "<" + 13 characters + ">" makes 15, the width BuildAddressEntry fills the name field to.
constexpr int kNicknameLimit = 13;

// Created in this order, which is also the tab order.
constexpr ControlSpec kControls[] = {
    {kEntryListId, "LISTBOX", "", 10, 10, 340, 240,
     WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP, 0, 0, kListTip},
    {kHostNameBoxId, "EDIT", "", 10, 260, 340, 20, kBoxStyle, 0, kHostNameLimit,
     kEditorHostNameTip},
    {kQuadBox1Id, "EDIT", "", 10, 285, 30, 20, kQuadStyle, 0, kQuadLimit, kQuad1Tip},
    {kQuadBox2Id, "EDIT", "", 45, 285, 30, 20, kQuadStyle, 0, kQuadLimit, kQuad2Tip},
    {kQuadBox3Id, "EDIT", "", 80, 285, 30, 20, kQuadStyle, 0, kQuadLimit, kQuad3Tip},
    {kQuadBox4Id, "EDIT", "", 115, 285, 30, 20, kQuadStyle, 0, kQuadLimit, kQuad4Tip},
    {kNicknameBoxId, "EDIT", "", 150, 285, 200, 20, kBoxStyle, 0, kNicknameLimit, kNicknameTip},
    {kAddButtonId, "BUTTON", kAddButton, 10, 315, 35, 20, kButtonStyle, 0, 0, kAddTip},
    {kDeleteButtonId, "BUTTON", kDeleteButton, 50, 315, 35, 20, kButtonStyle, 0, 0, kDeleteTip},
    {kClearButtonId, "BUTTON", kClearButton, 90, 315, 35, 20, kButtonStyle, 0, 0,
     kEditorClearTip},
    {kLoadButtonId, "BUTTON", kLoadButton, 130, 315, 35, 20, kButtonStyle, 0, 0, kLoadTip},
    {kSaveButtonId, "BUTTON", kSaveButton, 170, 315, 35, 20, kButtonStyle, 0, 0, kSaveTip},
    {kSortButtonId, "BUTTON", kSortButton, 210, 315, 35, 20, kButtonStyle, 0, 0, kSortTip},
    {kHelpButtonId, "BUTTON", kHelpButton, 250, 315, 35, 20, kButtonStyle, 0, 0, kHelpTip},
    {kExitButtonId, "BUTTON", kExitButton, 315, 315, 35, 20, kButtonStyle, 0, 0, kExitTip},
};

// The keyboard ring's boxes by control id, in ring order.
constexpr int kAddressRowIds[] = {kQuadBox1Id, kQuadBox2Id, kQuadBox3Id, kQuadBox4Id,
                                  kNicknameBoxId};
// Left to right as in the row; OnSize moves them together to one top.
constexpr int kButtonIds[] = {kAddButtonId,  kDeleteButtonId, kClearButtonId, kLoadButtonId,
                              kSaveButtonId, kSortButtonId,   kHelpButtonId,  kExitButtonId};

// The trailing 0 covers a value cast into EditorBox outside its six names.
int IdOf(EditorBox box) {
    switch (box) {
        case EditorBox::kHostName:
            return kHostNameBoxId;
        case EditorBox::kQuad1:
            return kQuadBox1Id;
        case EditorBox::kQuad2:
            return kQuadBox2Id;
        case EditorBox::kQuad3:
            return kQuadBox3Id;
        case EditorBox::kQuad4:
            return kQuadBox4Id;
        case EditorBox::kNickname:
            return kNicknameBoxId;
    }
    return 0;
}

// Every other key becomes kOther, which NextAddressBox answers with nothing, so the box handles it
// normally.
NavigationKey NavigationKeyOf(WPARAM virtual_key) {
    switch (virtual_key) {
        case VK_TAB:
            return NavigationKey::kTab;
        case VK_RETURN:
            return NavigationKey::kEnter;
        case VK_RIGHT:
            return NavigationKey::kRight;
        case VK_LEFT:
            return NavigationKey::kLeft;
        default:
            return NavigationKey::kOther;
    }
}

// Keeps the control's left edge and width, and its height unless one is given. GetWindowRect
// answers in screen coordinates; mapping the rectangle's two corners into the parent gives the
// client coordinates MoveWindow expects for a child.
void MoveControl(HWND parent, int id, int top, std::optional<int> height = std::nullopt) {
    HWND control = GetDlgItem(parent, id);
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    MoveWindow(control, rect.left, top, rect.right - rect.left,
               height.value_or(rect.bottom - rect.top), TRUE);
}

}  // namespace

// Nothing is created here; Create makes the window.
EditorWindow::EditorWindow(HINSTANCE instance) : instance_(instance) {}

// The window, and with it every control drawn with the font and brush, goes first; the GDI objects
// are deleted afterwards.
EditorWindow::~EditorWindow() {
    if (window_) DestroyWindow(window_);
    if (box_font_) DeleteObject(box_font_);
    if (list_brush_) DeleteObject(list_brush_);
}

// Each step needs the one before: controls need the window, the editor needs the controls, StartUp
// needs the editor. On failure the editor is never made, and OnCommand, WM_CLOSE and the hotkey
// message then do nothing.
bool EditorWindow::Create(const std::string& folder, const std::vector<std::string>& arguments) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);
    const WndClass window_class{kWindowClass, LoadIconA(instance_, MAKEINTRESOURCEA(kEditorIconId)),
                                IDC_ARROW, FaceBrush()};
    // Centred on the primary screen: at 1920 pixels wide, left is (1920 - 365) / 2 = 777.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - kEditorWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kEditorHeight) / 2;
    EndProgramWithWindow();
    if (!CreateWnd(instance_, window_class, std::string(kEditorTitle),
                   {0, WS_OVERLAPPEDWINDOW, left, top, kEditorWidth, kEditorHeight}) ||
        !CreateControls())
        return false;
    editor_.emplace(*this, clock_, folder);
    // The WM_SIZE sent while the window was created came before list_ was set and did nothing, so
    // the first layout happens here.
    OnSize();
    editor_->StartUp(arguments);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    return true;
}

// The tooltip control comes first, since the control table and the status bar register their tips
// with it.
bool EditorWindow::CreateControls() {
    tooltip_ = CreateTooltipControl(window_);
    if (!CreateControlTable(window_, kControls, tooltip_)) return false;
    list_ = GetDlgItem(window_, kEntryListId);
    status_bar_ = CreateStatusBar(window_, kEditorStatusId, tooltip_, kStatusTip);
    if (!status_bar_) return false;

    // The list and boxes: "System" with every other attribute left to the font mapper.
    LOGFONTA system{};
    lstrcpynA(system.lfFaceName, "System", LF_FACESIZE);
    box_font_ = CreateFontIndirectA(&system);
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(box_font_), FALSE);
    SendMessageA(GetDlgItem(window_, kHostNameBoxId), WM_SETFONT,
                 reinterpret_cast<WPARAM>(box_font_), FALSE);
    // Only the five ring boxes are subclassed; the host-name box and the list keep default key
    // handling. `this` travels as the subclass's reference data.
    for (int id : kAddressRowIds) {
        HWND box = GetDlgItem(window_, id);
        SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(box_font_), FALSE);
        SetWindowSubclass(box, &EditorWindow::AddressRowProcedure, kAddressRowSubclass,
                          reinterpret_cast<DWORD_PTR>(this));
    }
    // A stock object: the destructor deletes only box_font_ and list_brush_, never this.
    const WPARAM variable = reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT));
    for (int id : kButtonIds) SendMessageA(GetDlgItem(window_, id), WM_SETFONT, variable, FALSE);
    SendMessageA(status_bar_, WM_SETFONT, variable, FALSE);
    return true;
}

// Static, so it finds its EditorWindow through the reference data `self`.
LRESULT CALLBACK EditorWindow::AddressRowProcedure(HWND box, UINT message, WPARAM wparam,
                                                   LPARAM lparam, UINT_PTR, DWORD_PTR self) {
    switch (message) {
        case WM_CHAR:
            // Tab and Enter only move the focus; a single-line box would beep at them.
            if (wparam == '\t' || wparam == '\r') return 0;
            break;
        // Focus moves on the key's release; its key-down has already reached the box, so Left and
        // Right first move the caret there. Returning 0 keeps the release from the box.
        case WM_KEYUP:
            if (reinterpret_cast<EditorWindow*>(self)->OnAddressRowKey(box, wparam)) return 0;
            break;
        // The last message the box gets, so the subclass is removed before it goes.
        case WM_NCDESTROY:
            RemoveWindowSubclass(box, &EditorWindow::AddressRowProcedure, kAddressRowSubclass);
            break;
        default:
            break;
    }
    return DefSubclassProc(box, message, wparam, lparam);
}

LRESULT EditorWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            // Only BN_CLICKED reaches OnCommand; the list's and boxes' notifications carry other
            // codes and end here.
            if (HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
            return 0;
        // Alt with a letter that no menu matches arrives here; it is the route to AltKey.
        case WM_MENUCHAR:
            return OnMenuChar(wparam);
        case kAltKeyMessage:
            if (editor_) editor_->AltKey(static_cast<char>(wparam));
            return 0;
        case WM_SIZE:
            // A minimized window has a zero-high client area, which ResizeForClientHeight would
            // answer with a height correction.
            if (wparam != SIZE_MINIMIZED) OnSize();
            return 0;
        case WM_CTLCOLORLISTBOX:
            // Colours are set only for this list and only once SetListColours has made a brush;
            // otherwise the default colours apply.
            if (reinterpret_cast<HWND>(lparam) == list_ && list_brush_) {
                HDC dc = reinterpret_cast<HDC>(wparam);
                SetTextColor(dc, colours_.text);
                SetBkColor(dc, colours_.background);
                return reinterpret_cast<LRESULT>(list_brush_);
            }
            break;
        case WM_CLOSE:
            // Closing is left to Exit; DefWindowProc would destroy the window at once, so it is
            // not called.
            if (editor_) editor_->Exit();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

// Eight operations have buttons; Edit, Modify, the moves, TopToggle and Reformat have none.
void EditorWindow::OnCommand(int id) {
    if (!editor_) return;
    switch (id) {
        case kAddButtonId:
            editor_->Add();
            break;
        case kDeleteButtonId:
            editor_->Delete();
            break;
        case kClearButtonId:
            editor_->Clear();
            break;
        case kLoadButtonId:
            editor_->Load();
            break;
        case kSaveButtonId:
            editor_->Save();
            break;
        case kSortButtonId:
            editor_->Sort();
            break;
        case kHelpButtonId:
            editor_->Help();
            break;
        case kExitButtonId:
            editor_->Exit();
            break;
        default:
            break;
    }
}

LRESULT EditorWindow::OnMenuChar(WPARAM wparam) {
    const char typed = static_cast<char>(LOWORD(wparam));
    // Letters typed into an open popup menu are the menu's own business.
    if ((HIWORD(wparam) & MF_POPUP) || !editor_ || !editor_->IsAltKey(typed)) {
        return DefWindowProcA(window_, WM_MENUCHAR, wparam, 0);
    }
    // The operation runs once the system's menu search has ended, not inside it.
    PostMessageA(window_, kAltKeyMessage, static_cast<WPARAM>(typed), 0);
    // MNC_CLOSE tells the system the character was handled and ends menu mode.
    return MAKELRESULT(0, MNC_CLOSE);
}

// The box's index in kAddressRowIds is its AddressRowBox, the two sharing the ring order. Left in
// Quad 1, index 0, gives (0 + 5 - 1) % 5 = 4, the nickname box.
bool EditorWindow::OnAddressRowKey(HWND box, WPARAM virtual_key) {
    const int id = GetDlgCtrlID(box);
    for (size_t i = 0; i < std::size(kAddressRowIds); ++i) {
        if (kAddressRowIds[i] != id) continue;
        const std::optional<AddressRowBox> next =
            NextAddressBox(static_cast<AddressRowBox>(i), NavigationKeyOf(virtual_key));
        if (!next) return false;
        SetFocus(GetDlgItem(window_, kAddressRowIds[static_cast<size_t>(*next)]));
        return true;
    }
    return false;
}

// With client height 300 the window is set back to 385 high; the nested call then finds the height
// already 385 and lays out, so it stops there. With client height 500 the list becomes 380 high,
// the host box sits at 400, the address row at 427 and the buttons at 457.
void EditorWindow::OnSize() {
    if (!list_) return;
    RECT client{};
    GetClientRect(window_, &client);
    const EditorResize resize = ResizeForClientHeight(client.bottom - client.top);
    RECT outer{};
    GetWindowRect(window_, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int new_height = resize.outer_height.value_or(height);
    // A maximized window keeps its size and is laid out by its own client height.
    if (!IsZoomed(window_) && (width != resize.outer_width || height != new_height)) {
        // The nested WM_SIZE of this move lays the controls out for the corrected size.
        MoveWindow(window_, outer.left, outer.top, resize.outer_width, new_height, TRUE);
        return;
    }
    MoveControl(window_, kEntryListId, 10, resize.list_height);
    MoveControl(window_, kHostNameBoxId, resize.host_name_top);
    for (int id : kAddressRowIds) MoveControl(window_, id, resize.address_row_top);
    for (int id : kButtonIds) MoveControl(window_, id, resize.button_row_top);
    // The status bar places itself along the bottom edge when it gets WM_SIZE.
    SendMessageA(status_bar_, WM_SIZE, 0, 0);
}

HWND EditorWindow::Box(EditorBox box) const { return GetDlgItem(window_, IdOf(box)); }

std::string EditorWindow::BoxText(EditorBox box) { return WindowText(Box(box)); }

void EditorWindow::SetBoxText(EditorBox box, const std::string& text) {
    SetWindowTextA(Box(box), text.c_str());
}

std::optional<size_t> EditorWindow::ListSelection() {
    const LRESULT selected = SendMessageA(list_, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return std::nullopt;
    return static_cast<size_t>(selected);
}

void EditorWindow::ShowList(const std::vector<std::string>& lines,
                            std::optional<size_t> selection) {
    // The list has no LBS_SORT, so lines stay in the given order. Redraw is off while it is
    // emptied and refilled, and the old top index is put back so the view does not jump to the
    // start.
    const LRESULT top = SendMessageA(list_, LB_GETTOPINDEX, 0, 0);
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines) {
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendMessageA(list_, LB_SETTOPINDEX, top, 0);
    // -1 clears the selection; setting one can scroll the list to show it.
    SendMessageA(list_, LB_SETCURSEL, selection ? static_cast<WPARAM>(*selection) : -1, 0);
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void EditorWindow::ShowStatus(std::string_view text) {
    // A copy, because a string_view need not end in a NUL, which SB_SETTEXTA needs.
    const std::string copy(text);
    SendMessageA(status_bar_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

void EditorWindow::ShowReport(std::string_view text, std::string_view caption) {
    ::ShowReport(window_, std::string(text), std::string(caption));
}

bool EditorWindow::AskYesNo(std::string_view text, std::string_view caption) {
    return ::AskYesNo(window_, std::string(text), std::string(caption));
}

void EditorWindow::PumpMessages() { ::PumpMessages(); }

void EditorWindow::Reformat() {
    ShowWindow(window_, SW_HIDE);
    ShowWindow(window_, SW_SHOW);
}

void EditorWindow::FocusHostNameBox() { SetFocus(Box(EditorBox::kHostName)); }

void EditorWindow::FocusList() { SetFocus(list_); }

void EditorWindow::SetOnTop(bool on) {
    constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE;
    if (on) {
        // Wine 8 does not raise a window into the topmost layer while it owns a popup (the
        // tooltip window): the tooltip lets go of its owner for the moment of the move.
        SetWindowLongPtrA(tooltip_, GWLP_HWNDPARENT, 0);
        SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
        // Raised after the window, the tooltip sits above it within the topmost layer.
        SetWindowPos(tooltip_, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace | SWP_NOACTIVATE);
        SetWindowLongPtrA(tooltip_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(window_));
    } else {
        // The tooltips stay on top: they show only over the window anyway.
        SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
    }
}

void EditorWindow::SetListColours(const ListColours& colours) {
    colours_ = colours;
    // The old brush is deleted before it is replaced; colours_ keeps the text and background
    // colours WM_CTLCOLORLISTBOX sets, and the repaint applies them.
    if (list_brush_) DeleteObject(list_brush_);
    list_brush_ = CreateSolidBrush(colours.background);
    InvalidateRect(list_, nullptr, TRUE);
}

// The path is quoted so that a folder with spaces stays one command-line item.
void EditorWindow::StartProgram(const std::string& path) {
    ::StartProgram(QuotedCommandLine(path));
}

// Destroying the main window also destroys its controls and the tooltip it owns.
void EditorWindow::EndProgram() { DestroyWindow(window_); }
