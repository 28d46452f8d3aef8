// What the updater's notification-area icon shows, and what a click on it asks for.
#include "ipkeep/tray_state.h"

TrayShown TrayState::Minimise() {
    shown_ = TrayShown::kProgramIcon;
    return shown_;
}

TrayShown TrayState::Restore() {
    shown_ = TrayShown::kNone;
    return shown_;
}

// The picture is dropped while no icon stands: the window is up. Otherwise kUpdating gives
// kUpdatingIcon and kIdle gives kIdleIcon. Restore then Minimise shows kProgramIcon again.
TrayShown TrayState::PictureChanged(TrayPicture picture) {
    if (shown_ == TrayShown::kNone)
        return shown_;
    shown_ = picture == TrayPicture::kUpdating ? TrayShown::kUpdatingIcon : TrayShown::kIdleIcon;
    return shown_;
}

// Only a left-button release restores and only a right-button press asks to close. kOther, and any
// other event, gives kNone.
TrayAction TrayState::ActionFor(TrayMouse mouse) {
    switch (mouse) {
        case TrayMouse::kLeftButtonUp:
            return TrayAction::kRestore;
        case TrayMouse::kRightButtonDown:
            return TrayAction::kAskToClose;
        case TrayMouse::kOther:
            break;
    }
    return TrayAction::kNone;
}
