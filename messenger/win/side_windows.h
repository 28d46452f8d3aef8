// The two secondary windows of the messenger, created hidden and hidden again when closed: the
// away-text window and the hotkeys window.
#pragma once

#include <windows.h>

#include <string>

class MainWindowEvents;

class AwayWindow {
  public:
    AwayWindow(HINSTANCE instance, MainWindowEvents& events);
    bool Create(HWND tooltip_owner);

    void Show();
    void Hide();
    std::string Text() const;
    void SetText(const std::string& text);
    HWND hwnd() const { return window_; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void OnCommand(int id);

    HINSTANCE instance_;
    MainWindowEvents& events_;
    HWND window_ = nullptr;
    HWND editor_ = nullptr;
};

class HotkeysWindow {
  public:
    explicit HotkeysWindow(HINSTANCE instance) : instance_(instance) {}
    bool Create();

    // Shows the window with `text` as its whole content.
    void Show(const std::string& text);
    HWND hwnd() const { return window_; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HWND text_ = nullptr;
};

// The rich-text control class; RICHED20.DLL must be loaded before it can be created.
inline constexpr char kRichEditClass[] = "RichEdit20A";
