// What the updater's window reports: the user's buttons, boxes and closing.
#pragma once

#include <string>

#include "ipkeep/updater.h"

enum class UpdaterButton { kRun, kForce, kGetIp, kClear, kStop };

// Every method runs on the window thread, from inside the window's message handling.
class MainWindowEvents {
  public:
    virtual ~MainWindowEvents() = default;

    virtual void OnButton(UpdaterButton button) = 0;
    // A provider's check box was clicked (the window does not tick it itself).
    virtual void OnProviderBox(ProviderTick provider) = 0;
    virtual void OnDebugSwitch() = 0;
    // The user changed a box; `text` is its whole new text. Texts the window was told to show
    // are not reported.
    virtual void OnBoxEdited(UpdaterBox box, std::string text) = 0;
    // Closing: the close button, or Yes to the tray's question. The window is destroyed after.
    virtual void OnClose() = 0;
};
