// What the main window reports: the user's commands and the events the core reacts to.
#pragma once

#include <cstddef>

#include "messenger/alt_keys.h"
#include "messenger/menu_command.h"
#include "messenger/settings.h"

// Every method runs on the window thread, from inside the window's message handling. The
// defaults do nothing, so a partial handler is enough while the program grows.
class MainWindowEvents {
  public:
    virtual ~MainWindowEvents() = default;

    // A menu bar item was chosen.
    virtual void OnMenu(MenuCommand) {}
    // A context menu item was chosen. The edit commands (Undo to Select all) may be passed back
    // to `MainWindow::RunEditCommand`.
    virtual void OnContextMenu(ContextCommand) {}
    virtual void OnSendButton() {}
    // One of the five user buttons, 0 to 4.
    virtual void OnQuickButton(int) {}
    // The user picked entry `index` of the address picker.
    virtual void OnPickerChanged(size_t) {}
    // Keys going down and up in the chat or send window (virtual-key codes, auto-repeat
    // included); the control edits its text as usual afterwards.
    virtual void OnKeyDown(unsigned) {}
    virtual void OnKeyUp(unsigned) {}
    // Alt+G or Alt+K (Alt+Enter is handled by the window itself).
    virtual void OnAltCommand(AltCommand) {}
    // The right mouse button went down on the tray icon: the close request.
    virtual void OnTrayClose() {}
    // The buttons of the away-text window.
    virtual void OnAwayUse() {}
    virtual void OnAwayCancel() {}
    virtual void OnAwayClear() {}
    // A timer of the program fired; `which` is the number it was started with.
    virtual void OnTimer(int) {}
    // A resize or splitter drag changed the geometry the settings file keeps.
    virtual void OnLayoutChanged(const WindowLayout&) {}
};
