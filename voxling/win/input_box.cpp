// The input box's template is built in memory, so it needs no resource of its own.
#include "voxling/win/input_box.h"

#include <cstdint>
#include <vector>

#include "voxling/settings.h"
#include "voxling/win/ids.h"

namespace {

// Writes a dialog template word by word, keeping the alignment rules of DLGTEMPLATE.
class TemplateWriter {
  public:
    // Everything is stored as 16-bit words, the unit the template is laid out in, so the vector's
    // size is the current offset in words.
    void Word(WORD w) { words_.push_back(w); }
    // The low word goes first, matching the little-endian layout of a DWORD.
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    // Converts from the ANSI code page to zero-terminated UTF-16, and the loop stops at the first
    // zero; for example, "OK" becomes three words: 'O', 'K' and 0.
    void Text(const std::string& text) {
        std::vector<WCHAR> wide(text.size() + 1, 0);
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(),
                            static_cast<int>(wide.size()));
        for (const WCHAR c : wide) {
            Word(c);
            if (c == 0)
                break;
        }
    }
    // Items must start on a 4-byte boundary, so after 9 words this adds a tenth and the next item
    // starts at byte 20.
    void AlignDword() {
        if (words_.size() % 2)
            Word(0);
    }
    // Each item gets a style that is always visible and a child, no extended style, and a position
    // and size in dialog units.
    void Item(DWORD style, short x, short y, short w, short h, WORD id, WORD atom,
              const std::string& text) {
        AlignDword();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (const short v : {x, y, w, h})
            Word(static_cast<WORD>(v));
        Word(id);
        // 0xFFFF marks the next word as a predefined class atom rather than a class-name string.
        Word(0xFFFF);
        Word(atom);
        Text(text);
        Word(0);  // no creation data
    }
    const WORD* data() const { return words_.data(); }

  private:
    std::vector<WORD> words_;
};

// These are the predefined class ordinals for button, edit and static controls in a dialog
// template.
constexpr WORD kButton = 0x0080;
constexpr WORD kEdit = 0x0081;
constexpr WORD kStatic = 0x0082;

// This state lives on InputBox's stack for the whole modal loop; text holds the initial value and,
// only on OK, the result.
struct BoxState {
    const std::string* prompt;
    std::string* text;
};

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    // The pointer stored during WM_INITDIALOG is read back on each later message.
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrA(box, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrA(box, DWLP_USER, lparam);
            state = reinterpret_cast<BoxState*>(lparam);
            SetDlgItemTextA(box, IDC_INPUT_PROMPT, state->prompt->c_str());
            SetDlgItemTextA(box, IDC_INPUT_EDIT, state->text->c_str());
            // Capping the edit at kInputBoxLimit keeps its contents within the buffer read when OK
            // is pressed.
            SendDlgItemMessageA(box, IDC_INPUT_EDIT, EM_LIMITTEXT, voxling::kInputBoxLimit, 0);
            RECT r;
            GetWindowRect(box, &r);
            // Centres the box on the primary screen; for example, a 400-pixel box on a 1920-pixel
            // screen lands at x = (1920 - 400) / 2 = 760.
            SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                         (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
            SetForegroundWindow(box);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == IDOK) {
                // The extra char holds the terminator, so an entry of full length is copied whole.
                char buffer[voxling::kInputBoxLimit + 1] = {};
                GetDlgItemTextA(box, IDC_INPUT_EDIT, buffer, sizeof buffer);
                *state->text = buffer;
                EndDialog(box, IDOK);
                return TRUE;
            }
            if (LOWORD(wparam) == IDCANCEL) {
                EndDialog(box, IDCANCEL);
                return TRUE;
            }
            break;
    }
    return FALSE;
}

}  // namespace

bool InputBox(HWND owner, const std::string& title, const std::string& prompt, std::string& text) {
    TemplateWriter t;
    // DS_SETFONT means the header ends with the point size and face name, which are written after
    // the title.
    t.Dword(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.Dword(0);
    // This count must equal the four Item calls below.
    t.Word(4);  // items
    // The size is 250 by 60 dialog units, placed at 0,0 and later recentred by BoxProc.
    for (const short v : {0, 0, 250, 60})
        t.Word(static_cast<WORD>(v));
    t.Word(0);  // no menu
    t.Word(0);  // the standard dialog class
    t.Text(title);
    t.Word(8);
    t.Text("MS Sans Serif");
    t.Item(SS_LEFT, 10, 10, 170, 16, IDC_INPUT_PROMPT, kStatic, "");
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 30, 170, 12, IDC_INPUT_EDIT, kEdit, "");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 190, 10, 50, 14, IDOK, kButton, "OK");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 190, 30, 50, 14, IDCANCEL, kButton, "Cancel");
    BoxState state{&prompt, &text};
    // Returns true only on OK; Cancel, Escape or the close box leave text unchanged.
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                   reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), owner, BoxProc,
                                   reinterpret_cast<LPARAM>(&state)) == IDOK;
}
