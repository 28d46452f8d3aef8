// A stand-alone start of the messenger's window, so the front end can be run and looked at
// before start-up and the poll cycle drive it.
#include <windows.h>

#include <string>

#include "common/win/window_helpers.h"
#include "messenger/texts.h"
#include "messenger/win/main_window.h"

namespace {

// Runs the edit commands of the context menu so the panes behave as in the full program.
class LookEvents final : public MainWindowEvents {
  public:
    void Attach(MainWindow* window) { window_ = window; }
    void OnContextMenu(ContextCommand command) override {
        if (window_)
            window_->RunEditCommand(command);
    }
    void OnMenu(MenuCommand command) override {
        if (!window_)
            return;
        if (command == MenuCommand::kExitQuibbly)
            PostQuitMessage(0);
        if (command == MenuCommand::kAwayMessage)
            window_->ShowAwayWindow();
        if (command == MenuCommand::kHotKeys)
            window_->ShowHotkeys("Ctrl+H  Show Hotkeys\r\n");
    }
    void OnTrayClose() override { PostQuitMessage(0); }

  private:
    MainWindow* window_ = nullptr;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    LookEvents events;
    MainWindow window(instance, events);
    events.Attach(&window);
    const std::string title =
        std::string(kProgramTitle) + std::string(kVersionText) + std::string(kAttributionText);
    if (!window.Create(title))
        return 1;
    // As at start-up: the splash stands for two seconds while the window is prepared.
    window.ShowSplash();
    PumpingSleep(2000);
    window.HideSplash();
    window.ShowMainWindow();
    window.ShowStatus("Ready");
    window.AppendChatText("Visit http://localhost/ or mailto:someone@example.com\r\n");

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
