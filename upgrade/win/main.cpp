// The upgrade helper's front end: a hidden window that owns its report boxes.
#include <windows.h>

#include "common/files.h"
#include "common/win/message_box.h"
#include "common/win/start_program.h"
#include "common/win/window_helpers.h"
#include "common/win/window_object.h"
#include "upgrade/texts.h"
#include "upgrade/upgrade_swap.h"

namespace {

constexpr char kWindowClass[] = "QuibblyUpgrade";

// Forwards each UpgradeHost call to a Windows helper; the report boxes are tied to the hidden
// window and carry the upgrade caption.
class WinUpgradeHost final : public UpgradeHost {
public:
    explicit WinUpgradeHost(HWND window) : window_(window) {}

    void Report(const std::string& text) override {
        ShowReport(window_, text, std::string(kUpgradeCaption));
    }
    void Pause(uint32_t ms) override { PumpingSleep(ms); }
    bool IsInUse(const std::string& path) override { return files::IsInUse(path); }
    void Start(const std::string& command_line) override { StartProgram(command_line); }

private:
    HWND window_;
};

// Never shown: it only owns the report boxes.
class HiddenWindow final : public Wnd {
public:
    explicit HiddenWindow(HINSTANCE instance) {
        CreateWnd(instance, {kWindowClass}, std::string(kUpgradeTitle),
                  {0, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 200, 100});
    }
};

}  // namespace

// The window is created before the host, so the host holds a live handle for every report box.
// RunUpgrade's result is dropped, so the process exits with 0 however the swap ended.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HiddenWindow window(instance);
    WinUpgradeHost host(window.hwnd());
    RunUpgrade(OwnProgramFolder(), host);
    return 0;
}
