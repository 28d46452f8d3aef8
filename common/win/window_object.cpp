// `Wnd`: the C++ object behind a window.
#include "common/win/window_object.h"

Wnd::~Wnd() {
    if (!window_)
        return;
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

bool Wnd::CreateWnd(HINSTANCE instance, const WndClass& window_class, const std::string& title,
                    const WndPlace& place) {
    // Registered by the first window of the class; a system class of the same name does not
    // count, since ours must route to this procedure.
    WNDCLASSA existing{};
    if (!GetClassInfoA(instance, window_class.name, &existing) ||
        existing.lpfnWndProc != &Wnd::Procedure) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Wnd::Procedure;
        wc.hInstance = instance;
        wc.hIcon = window_class.icon;
        wc.hCursor = window_class.cursor ? LoadCursorA(nullptr, window_class.cursor) : nullptr;
        wc.hbrBackground = window_class.background;
        wc.lpszClassName = window_class.name;
        RegisterClassA(&wc);
    }
    // The object travels in CREATESTRUCT; the procedure keeps it from WM_NCCREATE on.
    HWND window = CreateWindowExA(place.ex_style, window_class.name, title.c_str(), place.style,
                                  place.left, place.top, place.width, place.height, place.parent,
                                  place.menu, instance, this);
    return window != nullptr;
}

void RunMessageLoop(const Wnd* dialog_keys) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (dialog_keys && dialog_keys->hwnd() && IsDialogMessageA(dialog_keys->hwnd(), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

LRESULT Wnd::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window_, message, wparam, lparam);
}

LRESULT CALLBACK Wnd::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<Wnd*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        created->window_ = window;
    }
    // Null for the few messages before WM_NCCREATE, and after the object has let go.
    auto* self = reinterpret_cast<Wnd*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(window, message, wparam, lparam);
    const LRESULT result = self->OnMessage(message, wparam, lparam);
    if (message == WM_DESTROY && self->ends_program_)
        PostQuitMessage(0);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
    }
    return result;
}
