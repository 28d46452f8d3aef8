// The two secondary windows of the messenger, created hidden and hidden again when closed: the
// away-text window and the hotkeys window.
#pragma once

#include <windows.h>

#include <string>

#include "common/win/window_object.h"

class MainWindowEvents;

class AwayWindow final : public Wnd {
  public:
    AwayWindow(HINSTANCE instance, MainWindowEvents& events);
    bool Create(HWND tooltip_owner);

    void Show();
    void Hide();
    std::string Text() const;
    void SetText(const std::string& text);

  private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void OnCommand(int id);

    HINSTANCE instance_;
    MainWindowEvents& events_;
    HWND editor_ = nullptr;
};

class HotkeysWindow final : public Wnd {
  public:
    explicit HotkeysWindow(HINSTANCE instance) : instance_(instance) {}
    bool Create();

    // Shows the window with `text` as its whole content.
    void Show(const std::string& text);

  private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    HINSTANCE instance_;
    HWND text_ = nullptr;
};

// The rich-text control class; RICHED20.DLL must be loaded before it can be created.
inline constexpr char kRichEditClass[] = "RichEdit20A";
