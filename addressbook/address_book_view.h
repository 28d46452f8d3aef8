// What the address book operations need from the messenger's main window.
#pragma once

#include <string>

class AddressBookView {
public:
    virtual ~AddressBookView() = default;

    // Replaces the status bar text. Never fails from the caller's view.
    virtual void ShowStatus(const std::string& text) = 0;

    // Shows a Yes/No box (no icon) with `text` and `caption` and returns true for Yes. Returns
    // only once the user has answered; window messages keep flowing meanwhile.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;

    // The text of the `AddressBox` (host name or address, at most 30 characters as typed), and
    // replacing it; the new text is visible at once, also during a pause that follows.
    virtual std::string AddressBoxText() = 0;
    virtual void SetAddressBoxText(const std::string& text) = 0;

    // The same for the `NickBox` (at most 13 characters as typed).
    virtual std::string NickBoxText() = 0;
    virtual void SetNickBoxText(const std::string& text) = 0;

    // Lets the user type into the `NickBox` or not.
    virtual void EnableNickBox(bool enabled) = 0;

    // Empties the clipboard and puts `text` on it as plain 8-bit text. A busy clipboard is not
    // reported.
    virtual void SetClipboardText(const std::string& text) = 0;
};
