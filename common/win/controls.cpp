// Child controls created from tables, and the tooltips that describe them.
#include "common/win/controls.h"

#include <commctrl.h>

#include <string>

HWND CreateTooltipControl(HWND owner) {
    return CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void AddTooltip(HWND tooltip, HWND owner, HWND tool, std::string_view text, bool watched) {
    if (!tooltip || !tool || text.empty())
        return;
    // `lpszText` takes a writable, NUL-ended pointer, which a `string_view` does not provide.
    std::string copy(text);
    TOOLINFOA info{};
    // Without a manifest the version 5 control is loaded, which refuses the newer, longer size.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    // TTF_IDISHWND makes `uId` the tool's window handle rather than a number, so the tool's whole
    // window area is the hover region.
    info.uFlags = TTF_IDISHWND | (watched ? TTF_SUBCLASS : 0);
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = copy.data();
    SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void RelayToTooltip(HWND tooltip, HWND tool, UINT message, WPARAM wparam, LPARAM lparam) {
    // Only mouse messages are relayed; keyboard and other messages return without touching the
    // tooltip.
    if (!tooltip || message < WM_MOUSEFIRST || message > WM_MOUSELAST)
        return;
    MSG msg{};
    msg.hwnd = tool;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    // GetMessageTime and GetMessagePos describe the message being handled now, so this must be
    // called from inside the tool's window procedure.
    msg.time = static_cast<DWORD>(GetMessageTime());
    const DWORD at = GetMessagePos();
    // The position is packed as two 16-bit screen coordinates; casting to short keeps negative
    // ones, so 0xFFF6 becomes -10 on a monitor left of the main one.
    msg.pt = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

HWND CreateControl(HWND parent, const ControlSpec& control_spec, HWND tooltip) {
    // Owned copies give CreateWindowExA the NUL-ended strings it needs.
    const std::string class_name(control_spec.class_name);
    const std::string text(control_spec.text);
    HWND control = CreateWindowExA(
        control_spec.ex_style, class_name.c_str(), text.c_str(), WS_CHILD | WS_VISIBLE | control_spec.style,
        control_spec.left, control_spec.top, control_spec.width, control_spec.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_spec.id)), GetModuleHandleA(nullptr), nullptr);
    if (!control)
        return nullptr;
    // FALSE skips a redraw, since the new control has not been painted yet.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    // A limit of 0 is skipped because EM_LIMITTEXT with 0 means the largest limit rather than
    // none.
    if (control_spec.text_limit > 0)
        SendMessageA(control, EM_LIMITTEXT, control_spec.text_limit, 0);
    // With a null tooltip or an empty tip, AddTooltip returns at once, so such a control simply
    // gets no tooltip.
    AddTooltip(tooltip, parent, control, control_spec.tooltip);
    return control;
}

bool CreateControlTable(HWND parent, std::span<const ControlSpec> controls, HWND tooltip) {
    for (const ControlSpec& control_spec : controls) {
        // Controls made before a failure are left on the parent; nothing is destroyed.
        if (!CreateControl(parent, control_spec, tooltip))
            return false;
    }
    return true;
}

HWND CreateStatusBar(HWND parent, int id, HWND tooltip, std::string_view tip) {
    HWND status_bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", parent, id);
    if (status_bar)
        AddTooltip(tooltip, parent, status_bar, tip);
    return status_bar;
}

std::string WindowText(HWND window) {
    // A length of 0 or less gives an empty string without a second call.
    const int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return {};
    // The extra byte holds the NUL. For "abc", length 3 gives a 4-byte buffer, 3 bytes are copied,
    // and the string is trimmed to 3.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    // The copied count can be smaller than the reported length, so the string is trimmed to what
    // actually arrived.
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}
