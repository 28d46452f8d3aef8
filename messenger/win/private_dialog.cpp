// The "Private Messages" dialog: the picked entry's contact, its state and safety number, and
// the buttons that make sense in that state.
#include "messenger/win/private_dialog.h"

#include "messenger/messenger.h"
#include "messenger/win/ids.h"

namespace {

// Shows the contact as it stands now, after every button too.
void Refresh(HWND dialog, Messenger& core) {
    // Asks the core each time, so the texts and buttons follow whatever the last button changed.
    const PrivateContactView view = core.PrivateContactOfPicker();
    const PrivateDialogTexts texts = PrivateDialogTextsOf(view);
    SetDlgItemTextA(dialog, QB_PRIVATE_NAME, texts.name.c_str());
    SetDlgItemTextA(dialog, QB_PRIVATE_ADDRESS, texts.address.c_str());
    SetDlgItemTextA(dialog, QB_PRIVATE_STATE, texts.state.c_str());
    SetDlgItemTextA(dialog, QB_PRIVATE_SAFETY, texts.safety_number.c_str());
    // A button is enabled only when the entry has an address and the core allows that action. With
    // an empty address all three are disabled, whatever the view's `can_*` flags say.
    const bool reachable = !view.address.empty();
    EnableWindow(GetDlgItem(dialog, QB_PRIVATE_OFFER), reachable && view.can_offer);
    EnableWindow(GetDlgItem(dialog, QB_PRIVATE_ACCEPT), reachable && view.can_accept);
    EnableWindow(GetDlgItem(dialog, QB_PRIVATE_STOP), reachable && view.can_stop);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Read before the switch, so it is null for any message that comes before WM_INITDIALOG stores
    // it; only the WM_COMMAND branch dereferences it.
    auto* core = reinterpret_cast<Messenger*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            // `lparam` is the Messenger pointer passed in by DialogBoxParamA, and it is kept in
            // the dialog's user slot for later messages.
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            Refresh(dialog, *reinterpret_cast<Messenger*>(lparam));
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
                case QB_PRIVATE_OFFER:
                    core->OfferPrivate();
                    break;
                case QB_PRIVATE_ACCEPT:
                    core->AcceptPrivate();
                    break;
                case QB_PRIVATE_STOP:
                    core->StopPrivate();
                    break;
                case IDCANCEL:
                    EndDialog(dialog, 0);
                    return TRUE;
                // Other commands return FALSE so the default dialog handling deals with them.
                default:
                    return FALSE;
            }
            // Reached only after Offer, Accept or Stop, since the other cases have returned
            // already.
            Refresh(dialog, *core);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void ShowPrivateMessagesDialog(HINSTANCE instance, HWND owner, Messenger& core) {
    // Modal: this returns only after IDCANCEL ends the dialog, so `core` must outlive the call.
    DialogBoxParamA(instance, MAKEINTRESOURCEA(QB_PRIVATE_DIALOG), owner, DialogProc,
                    reinterpret_cast<LPARAM>(&core));
}
