// `Wnd`: the C++ object behind a window. It registers its window class with the first window of
// that class, owns its HWND and hands each of the window's messages to its virtual `OnMessage`.
#pragma once

#include <windows.h>

#include <string>

// How a window class looks; every window of a class is created with the same one.
struct WndClass {
    const char* name = nullptr;
    HICON icon = nullptr;
    LPCSTR cursor = nullptr;      // a system cursor (IDC_ARROW, ...), or none
    HBRUSH background = nullptr;  // or none: the window paints its whole client area
};

// The dialog-face background most windows of the suite have.
inline HBRUSH FaceBrush() {
    return reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

// Where and how one window is created.
struct WndPlace {
    DWORD ex_style = 0;
    DWORD style = 0;
    int left = CW_USEDEFAULT;
    int top = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    HWND parent = nullptr;
    HMENU menu = nullptr;
};

class Wnd {
  public:
    Wnd() = default;
    // Destroys a window still there, after cutting it off from this object: a class that
    // wants its own handling of WM_DESTROY destroys the window in its own destructor.
    virtual ~Wnd();
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;

    // The window, from its WM_NCCREATE on, until its WM_NCDESTROY.
    HWND hwnd() const { return window_; }

  protected:
    // Registers `window_class` unless this program already has, and creates the window with
    // this object behind it. False when no window could be made.
    bool CreateWnd(HINSTANCE instance, const WndClass& window_class, const std::string& title,
                   const WndPlace& place);

    // Every message of the window from WM_NCCREATE on; by default Windows' own handling.
    virtual LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

    // Makes this the program's main window: once OnMessage has seen its WM_DESTROY, the
    // thread's message loop ends.
    void EndProgramWithWindow() { ends_program_ = true; }

    HWND window_ = nullptr;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    bool ends_program_ = false;
};

// Handles this thread's window messages until WM_QUIT. While `dialog_keys` has its window, Tab
// moves between that window's controls as in a dialog.
void RunMessageLoop(const Wnd* dialog_keys = nullptr);
