// The driver's test target: one window, "Driver Target", with one of each control the driver
// operates, and a menu. It records what it receives in its status bar, part 0:
//   "cmd ID CODE"        a menu command or a button click (code 0)
//   "sel ID TEXT"        a selection change of the combo box or the list box (the selected text)
//   "box ok"             after the "&File" > "&Box" message box was closed
//   "ask yes|no|cancel"  the answer to "&File" > "&Ask"
// Part 1 shows "args=" and its command line's arguments. The edit starts with the working
// folder. Arguments: "--exit-code N" makes it end with N when closed (default 0); "--hidden"
// leaves the window hidden.
#include <windows.h>
// Needing windows.h first:
#include <commctrl.h>
#include <richedit.h>

#include <cstdlib>
#include <string>

namespace {

// The names passed to RegisterClassA in WinMain: kClass for the top window, whose title "Driver
// Target" is what the tests search for, and kPanelClass for the nested container whose procedure
// forwards commands upward.
constexpr char kClass[] = "QuibblyDriverTarget";
constexpr char kPanelClass[] = "QuibblyDriverTargetPanel";

// Control ids are in the 1xx range, "&File" commands in 2xx and "&Network" commands in 3xx. The
// numbers appear verbatim in the status texts, so "&Force IP UpDate" records "cmd 301 0".
// driver_test.cpp repeats the control values as its own constants, so the two lists must change
// together.
enum : int {
    kEdit = 101,
    kRich = 102,
    kPress = 103,
    kCheck = 104,
    kCombo = 105,
    kList = 106,
    kStatus = 107,
    kLabel = 108,
    kPanel = 109,
    kInnerEdit = 110,
    kInnerButton = 111,
    kBox = 201,
    kAsk = 202,
    kHang = 203,
    kExit = 204,
    kStall = 205,
    kForce = 301,
    kNested = 302,
    kDeep = 303,
    kLogging = 304,
    kGreyed = 305,
};

// Set from "--exit-code" before the window exists. On WM_DESTROY it is handed to PostQuitMessage,
// so it becomes WM_QUIT's wParam and WinMain's return value.
int g_exit_code = 0;
// Filled by CreateControls during WM_CREATE. Record, WM_SIZE and WinMain's part-1 text all use it,
// so nothing may record before the window has been created.
HWND g_status = nullptr;
// Mirrors the check mark of the logging item. It starts true to match the MF_CHECKED that
// BuildMenu appends it with.
bool g_logging = true;

// wParam 0 selects part 0. Each call replaces the previous text, so the driver can only ever read
// the latest event.
void Record(const std::string& text) {
    SendMessageA(g_status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Each popup is built before it is appended to its parent, so the innermost comes first. Network >
// Options > Deeper > Deep item gives the driver a path three submenus deep. The bar is handed to
// CreateWindowA, which attaches it to the window.
HMENU BuildMenu() {
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kBox, "&Box\tCtrl+B");
    AppendMenuA(file, MF_STRING, kAsk, "&Ask");
    AppendMenuA(file, MF_STRING, kHang, "&Hang");
    AppendMenuA(file, MF_STRING, kStall, "&Stall");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kExit, "E&xit");

    HMENU deeper = CreatePopupMenu();
    AppendMenuA(deeper, MF_STRING, kDeep, "&Deep item");
    HMENU options = CreatePopupMenu();
    AppendMenuA(options, MF_STRING, kNested, "&Nested item");
    AppendMenuA(options, MF_POPUP, reinterpret_cast<UINT_PTR>(deeper), "&Deeper");

    HMENU network = CreatePopupMenu();
    AppendMenuA(network, MF_STRING, kForce, "&Force IP UpDate");
    AppendMenuA(network, MF_POPUP, reinterpret_cast<UINT_PTR>(options), "&Options");
    AppendMenuA(network, MF_STRING | MF_CHECKED, kLogging, "&Logging on");
    AppendMenuA(network, MF_STRING | MF_GRAYED, kGreyed, "&Greyed");

    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(network), "&Network");
    return bar;
}

// Adds WS_CHILD | WS_VISIBLE to every control. The id travels in the hMenu argument, which is how
// CreateWindowExA takes a child's id, and it is what the driver's id lookups match.
HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
           int id) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

// CB_ERR and LB_ERR are -1, so any negative index means nothing is selected. The 256-byte buffer
// holds the short item texts added in CreateControls.
std::string SelectedText(HWND control, bool combo) {
    const LRESULT index = SendMessageA(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (index < 0)
        return "(none)";
    char text[256] = "";
    SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// Combo and list notifications are handled first and never produce a "cmd" record. Other controls
// count only for BN_CLICKED. A menu command arrives with a null control and code 0, so it falls
// through as well. For example, the Press button records "cmd 103 0".
void OnCommand(HWND window, int id, int code, HWND control) {
    if (control && (id == kCombo || id == kList)) {
        if (code == 1) {  // CBN_SELCHANGE, LBN_SELCHANGE
            Record("sel " + std::to_string(id) + " " + SelectedText(control, id == kCombo));
        }
        return;
    }
    if (control && code != BN_CLICKED)
        return;  // EN_CHANGE and the like
    // Recorded before acting, so while a box or a sleep blocks this thread, "cmd ID CODE" is
    // already readable.
    Record("cmd " + std::to_string(id) + " " + std::to_string(code));
    switch (id) {
        case kBox:
            MessageBoxA(window, "Hello", "Target box", MB_OK);
            Record("box ok");
            break;
        case kAsk: {
            const int answer = MessageBoxA(window, "Question?", "Target ask", MB_YESNOCANCEL);
            Record(answer == IDYES ? "ask yes" : answer == IDNO ? "ask no" : "ask cancel");
            break;
        }
        case kHang:
            // Blocks the window thread for 1.5 s, longer than the 300 ms send time-out the tests
            // set, so a sent command gives up before this returns.
            Sleep(1500);
            break;
        case kStall:
            // Long enough for the driver's watchdog to call it a stall.
            Sleep(3500);
            break;
        case kExit:
            // Posted so that closing runs after this command has returned. DefWindowProcA turns
            // WM_CLOSE into destruction, and WM_DESTROY then ends the loop with g_exit_code.
            PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        // ModifyMenuA replaces the caption and the flags together. Passing MF_CHECKED only when
        // logging is on clears the mark when it is off. The id is kept, so the next choice arrives
        // as kLogging again.
        case kLogging: {
            g_logging = !g_logging;
            HMENU menu = GetMenu(window);
            ModifyMenuA(menu, kLogging, MF_BYCOMMAND | MF_STRING | (g_logging ? MF_CHECKED : 0),
                        kLogging, g_logging ? "&Logging on" : "&Logging off");
            break;
        }
        default:
            break;
    }
}

// Controls send WM_COMMAND to their direct parent. Forwarding it to the main window lets OnCommand
// record inner clicks such as "cmd 111 0", and the main window's result is passed back.
LRESULT CALLBACK PanelProc(HWND panel, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_COMMAND)
        return SendMessageA(GetParent(panel), msg, wparam, lparam);
    return DefWindowProcA(panel, msg, wparam, lparam);
}

void CreateControls(HWND window) {
    char folder[MAX_PATH] = "";
    // The edit starts with this text so that tests can check the working folder the program was
    // started in.
    GetCurrentDirectoryA(sizeof folder, folder);
    Child(window, "Static", "&Label:", 0, 10, 10, 60, 20, kLabel);
    Child(window, "Edit", folder, WS_BORDER | ES_AUTOHSCROLL, 80, 10, 380, 22, kEdit);
    Child(window, RICHEDIT_CLASSA, "Rich start", WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 10, 40,
          450, 60, kRich);
    Child(window, "Button", "&Press", BS_PUSHBUTTON, 10, 110, 90, 26, kPress);
    Child(window, "Button", "&Check me", BS_AUTOCHECKBOX, 110, 110, 120, 26, kCheck);
    HWND combo =
        Child(window, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 240, 110, 150, 120, kCombo);
    for (const char* item : {"Alpha", "Beta", "Gamma"}) {
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    HWND list = Child(window, "ListBox", "", WS_BORDER | LBS_NOTIFY, 10, 145, 150, 80, kList);
    for (const char* item : {"One", "Two", "Three"}) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // A nested panel: the driver must find controls below the window's direct children.
    HWND panel = Child(window, kPanelClass, "", WS_BORDER, 170, 145, 290, 80, kPanel);
    Child(panel, "Edit", "inner text", WS_BORDER, 5, 5, 270, 22, kInnerEdit);
    Child(panel, "Button", "&Inner button", BS_PUSHBUTTON, 5, 35, 120, 26, kInnerButton);

    // Given zero size: the status bar places itself along the bottom, and the WM_SIZE forward
    // keeps it there. Part 0 ends at x 250, and -1 stretches part 1 to the right edge.
    g_status = Child(window, STATUSCLASSNAMEA, "", 0, 0, 0, 0, 0, kStatus);
    int parts[] = {250, -1};
    SendMessageA(g_status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    // The tests wait for "Ready" before acting, since it is written only after every control
    // exists.
    Record("Ready");
}

// WM_CREATE is handled inside CreateWindowA, so g_status is already set when WinMain writes part
// 1.
LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_CREATE:
            CreateControls(window);
            return 0;
        case WM_SIZE:
            SendMessageA(g_status, WM_SIZE, 0, 0);
            return 0;
        case WM_COMMAND:
            OnCommand(window, LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
            return 0;
        case WM_DESTROY:
            PostQuitMessage(g_exit_code);
            return 0;
        default:
            return DefWindowProcA(window, msg, wparam, lparam);
    }
}

}  // namespace

// Options are found as substrings of the raw command line, so their order does not matter.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int show) {
    const std::string args = arguments ? arguments : "";
    if (const size_t at = args.find("--exit-code "); at != std::string::npos) {
        // Adding 12 skips the 2 + 9 + 1 characters of "--exit-code ". For "--exit-code 7 hello
        // world", atoi reads 7 and stops at the space. With no digits it gives 0.
        g_exit_code = std::atoi(args.c_str() + at + 12);
    }
    // ICC_BAR_CLASSES registers the status bar class before CreateControls needs it. Loading
    // riched20.dll registers RICHEDIT_CLASSA, "RichEdit20A", which the tests look for by class.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    LoadLibraryA("riched20.dll");

    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class brush may be given as a system colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    WNDCLASSA panel{};
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = instance;
    panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    panel.lpszClassName = kPanelClass;
    RegisterClassA(&panel);

    // 480 × 330 is the outer size the tests compare with WindowRect and with the screenshot's
    // dimensions.
    HWND window = CreateWindowA(kClass, "Driver Target", WS_OVERLAPPEDWINDOW, 40, 30, 480, 330,
                                nullptr, BuildMenu(), instance, nullptr);
    if (!window)
        return 2;
    // Only part 1 is written here, after creation, since part 0 is reserved for events.
    SendMessageA(g_status, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(("args=" + args).c_str()));
    // A hidden window still exists and answers messages; it is just never shown.
    if (args.find("--hidden") == std::string::npos) {
        ShowWindow(window, show);
        UpdateWindow(window);
    }

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // WM_QUIT's wParam carries the value given to PostQuitMessage, g_exit_code.
    return static_cast<int>(msg.wParam);
}
