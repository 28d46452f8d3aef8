// What the tool's window reports: the user's actions and the engine's wake-ups.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Every method runs on the window thread, from inside the window's message handling.
class SendfileWindowEvents {
  public:
    virtual ~SendfileWindowEvents() = default;

    virtual void OnRecv() = 0;
    virtual void OnSend() = 0;
    virtual void OnDPath() = 0;
    virtual void OnAbort() = 0;
    // The user picked entry `index` of the address list.
    virtual void OnPickerChanged(size_t index) = 0;
    // The folder box's text changed.
    virtual void OnFolderChanged(const std::string& text) = 0;
    // Files (or folders) dropped onto the window, in the shell's order.
    virtual void OnDrop(const std::vector<std::string>& paths) = 0;
    // kReportsMessage arrived.
    virtual void OnReports() = 0;
    // The close box: the window is destroyed right after this returns.
    virtual void OnClose() = 0;
};
