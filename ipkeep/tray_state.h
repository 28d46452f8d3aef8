// `TrayState`: what the updater's notification-area icon shows, and what a click on it asks for.
#pragma once

#include "ipkeep/updater_view.h"

// The icon standing in the notification area.
enum class TrayShown {
    kNone,          // the window is up: no icon
    kProgramIcon,   // just minimised
    kIdleIcon,      // "ICON1": an update's reply has been judged since
    kUpdatingIcon,  // "ICON2": an update request has started since
};

// The mouse events of the tray icon that mean something.
enum class TrayMouse { kLeftButtonUp, kRightButtonDown, kOther };

enum class TrayAction {
    kNone,
    kRestore,     // show the window again and take the icon away
    kAskToClose,  // "Are you sure?"; Yes closes as the close button does
};

// Window thread only.
class TrayState {
  public:
    // Minimising hides the window and shows the program icon, whatever the updates showed.
    TrayShown Minimise();
    // Restoring takes the icon away.
    TrayShown Restore();
    // The core switched the picture. Only a minimised window has an icon to change; the switch
    // is not remembered for the next minimise.
    TrayShown PictureChanged(TrayPicture picture);

    TrayShown shown() const { return shown_; }

    static TrayAction ActionFor(TrayMouse mouse);

  private:
    TrayShown shown_ = TrayShown::kNone;
};
