// The five user buttons: what each holds, how senders fill them, and their file "QuibblyB.cfg".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "messenger/datagram.h"

inline constexpr size_t kUserButtonCount = 5;

struct UserButton {
    std::string caption;  // a name field as received, brackets included; empty: blank
    std::string address;  // dotted IPv4; may outlive an emptied caption

    bool Blank() const { return caption.empty(); }
    bool operator==(const UserButton&) const = default;
};

class UserButtons {
  public:
    // Button n, counted from 1 (1 to kUserButtonCount).
    const UserButton& At(int n) const { return buttons_.at(static_cast<size_t>(n - 1)); }
    void Clear(int n) { buttons_.at(static_cast<size_t>(n - 1)) = {}; }
    void ClearAll() { buttons_ = {}; }

    // `AssignSenderButton`: a caption equal to `name_field` takes `address`; otherwise the
    // first blank button takes both, after buttons 4 and 5 were emptied when none was blank.
    // Buttons 1 to 3 so keep the first people heard from; 4 and 5 take turns among the rest.
    void AssignSender(const std::string& address, const std::string& name_field);

    // The file's ten CR LF lines: caption 1, address 1, ... caption 5, address 5.
    std::string FileText() const;
    // Fields counted by their CR LF position; missing ones are empty, the last runs to the end.
    void LoadFileText(std::string_view data);

    // The buttons as the "/USERS" reply lists them, in button order.
    std::vector<UserButtonEntry> Entries() const;

  private:
    std::array<UserButton, kUserButtonCount> buttons_{};
};

// folder + "QuibblyB.cfg"; `folder` ends in its separator.
std::string UserButtonsPath(const std::string& folder);
