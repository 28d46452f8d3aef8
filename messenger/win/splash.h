// The splash window shown while the messenger starts.
#pragma once

#include <windows.h>

class SplashWindow {
  public:
    explicit SplashWindow(HINSTANCE instance) : instance_(instance) {}
    ~SplashWindow();

    bool Create();
    // Shows it centred over everything until `Hide`; hiding a splash not shown does nothing.
    void Show();
    void Hide();

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HINSTANCE instance_;
    HWND window_ = nullptr;
};
