// The switches of the conversation: ban, cloak, sharing, sound, pop-up, time stamps, encryption,
// local echo and pop-down. Each flips its state and shows it in its caption and the status bar.
#include "addressbook/address_entry.h"
#include "common/text.h"
#include "messenger/core_helpers.h"
#include "messenger/messenger.h"
#include "messenger/texts.h"

using namespace quibbly;

using namespace messenger_core;

void Messenger::ToggleBan() {
    BusyScope busy(state_.busy_flag);
    ConversationState& c = state_.conversation;
    if (!c.ban) {
        c.ban = true;
        c.banned_address = TrimSpaces(AddressField(state_.address_book.CurrentText()));
        view_.SetMenuCaption(MenuCommand::kBanUser, Text(kBanOnCaption));
        view_.ShowStatus(c.banned_address.empty() ? Text(kNullBanned)
                                                  : c.banned_address + Text(kBannedEnd));
    } else {
        c.ban = false;
        c.banned_address = Text(kNoBannedAddress);
        view_.SetMenuCaption(MenuCommand::kBanUser, Text(kBanOffCaption));
        view_.ShowStatus(Text(kBanOff));
    }
}

void Messenger::ToggleCloak() {
    BusyScope busy(state_.busy_flag);
    bool& cloak = state_.conversation.cloak;
    cloak = !cloak;
    view_.SetMenuCaption(MenuCommand::kCloak,
                         Text(OnOff(cloak, kCloakOnCaption, kCloakOffCaption)));
    view_.ShowStatus(Text(OnOff(cloak, kCloakOn, kCloakOff)));
    view_.FocusSendWindow();
}

void Messenger::ToggleSharing() {
    BusyScope busy(state_.busy_flag);
    bool& sharing = state_.conversation.sharing;
    sharing = !sharing;
    view_.ShowStatus(Text(OnOff(sharing, kSharingOn, kSharingOff)));
}

constexpr SettingSwitch kSoundSwitch{MenuCommand::kSound, kSoundOnCaption, kSoundOffCaption,
                                     kSoundOn, kSoundOff};
constexpr SettingSwitch kPopUpSwitch{MenuCommand::kPopUps, kPopUpOnCaption, kPopUpOffCaption,
                                     kPopUpOn, kPopUpOff};
constexpr SettingSwitch kTimeStampSwitch{MenuCommand::kTimeStamp, kTimeStampOnCaption,
                                         kTimeStampOffCaption, kTimeStampOn, kTimeStampOff};

// Sets `value` to `on_value` when it is not that now, else to `off_value`; true when turned on.
// A value outside the two (an old or damaged file) therefore counts as off.
bool Messenger::FlipSetting(int32_t& value, int32_t on_value, int32_t off_value,
                            const SettingSwitch& texts) {
    const bool on = value != on_value;
    value = on ? on_value : off_value;
    view_.SetMenuCaption(texts.item, Text(OnOff(on, texts.on_caption, texts.off_caption)));
    view_.ShowStatus(Text(OnOff(on, texts.on_status, texts.off_status)));
    return on;
}

void Messenger::ToggleSound() {
    BusyScope busy(state_.busy_flag);
    // The user hears at once what the switch now gives.
    if (FlipSetting(state_.settings.sound, 1, 2, kSoundSwitch))
        view_.PlaySoundFile(Text(kMessageSound));
    view_.FocusSendWindow();
}

void Messenger::TogglePopUp() {
    BusyScope busy(state_.busy_flag);
    FlipSetting(state_.settings.pop_up, 1, 2, kPopUpSwitch);
    view_.FocusSendWindow();
}

void Messenger::ToggleTimeStamp() {
    BusyScope busy(state_.busy_flag);
    FlipSetting(state_.settings.time_stamps, 1, 2, kTimeStampSwitch);
    view_.FocusSendWindow();
}

void Messenger::ToggleEncryption() {
    BusyScope busy(state_.busy_flag);
    Settings& s = state_.settings;
    if (!state_.Encryption()) {
        s.encryption = 1;
        view_.SetMenuCaption(MenuCommand::kEncrypt, Text(kEncryptOnCaption));
        // Minimising after each send is held off while enciphering; turning encryption off
        // leaves it disabled too, which the user re-enables with Ctrl+B.
        if (s.pop_down == 1)
            s.pop_down = 2;
        view_.DeleteSendSelection();
        view_.ShowStatus(Text(kEncryptionOn));
    } else {
        s.encryption = 0;
        view_.SetMenuCaption(MenuCommand::kEncrypt, Text(kEncryptOffCaption));
        if (s.pop_down == 2)
            s.pop_down = 1;
        TogglePopDown();
        view_.ShowStatus(Text(kEncryptionOff));
    }
    ClearSendWindow();
}

void Messenger::ToggleLocalEcho() {
    BusyScope busy(state_.busy_flag);
    static constexpr SettingSwitch kLocalEchoSwitch{MenuCommand::kLocalEcho, kLocalEchoOnCaption,
                                                    kLocalEchoOffCaption, kLocalEchoOn,
                                                    kLocalEchoOff};
    FlipSetting(state_.settings.local_echo, 2, 1, kLocalEchoSwitch);
}

void Messenger::TogglePopDown() {
    Settings& s = state_.settings;
    const bool disable = s.pop_down == 1;
    s.pop_down = disable ? 2 : 1;
    view_.ShowStatus(Text(OnOff(disable, kPopDownDisabled, kPopDownEnabled)));
}
