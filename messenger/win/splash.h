// The splash window shown while the messenger starts.
#pragma once

#include <windows.h>

#include "common/win/window_object.h"

class SplashWindow final : public Wnd {
  public:
    explicit SplashWindow(HINSTANCE instance) : instance_(instance) {}

    bool Create();
    // Shows it centred over everything until `Hide`; hiding a splash not shown does nothing.
    void Show();
    void Hide();

  private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    HINSTANCE instance_;
};
