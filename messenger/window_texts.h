// Texts of the messenger's windows: tooltips, captions of the side windows, tray and splash.
#pragma once

#include <string_view>

namespace quibbly {

// Main window tooltips.
inline constexpr std::string_view kNameBoxTip = "Type your Name here";
// The address box takes a numeric IP or a fully qualified domain name; the nick tip on the next
// line refers to a numeric IP typed in this box to its left.
inline constexpr std::string_view kAddressBoxTip = "Enter IP or FQDN here";
inline constexpr std::string_view kNickBoxTip = "Enter Nick here (if IP in left box)";
inline constexpr std::string_view kPickerTip = "Pick an Address before SENDing";
inline constexpr std::string_view kSendButtonTip = "Click to send text in outgoing dialog window";
// Five tips, one for each quick-send button in order; entry i names the key F(i+1) as its clear
// key, so the first names F1 and the last names F5.
inline constexpr std::string_view kQuickButtonTips[] = {
    "Quik Send (F1 Clears)", "Quik Send (F2 Clears)", "Quik Send (F3 Clears)",
    "Quik Send (F4 Clears)", "Quik Send (F5 Clears)",
};
inline constexpr std::string_view kStatusBarTip = "Program alerts will appear in the Status Bar";
inline constexpr std::string_view kSendButtonCaption = "Send";

// The notification-area icon.
inline constexpr std::string_view kTrayTip =
    "Left Click to Restore\r\nRight Click To Close Quibbly";

// The away-text window.
inline constexpr std::string_view kAwayWindowTitle = "Away Text Entry Window";
// Each of the away window's three buttons has a caption followed by its tip; the editor tip and
// the Use tip both say that a blank entry falls back to a default away text.
inline constexpr std::string_view kAwayEditorTip = "Leave blank to use defaults OR type New Away.";
inline constexpr std::string_view kAwayUseCaption = "Use";
inline constexpr std::string_view kAwayUseTip = "Leave blank 2use AWAY.TXT or QB default message";
inline constexpr std::string_view kAwayCancelCaption = "Cancel";
inline constexpr std::string_view kAwayCancelTip = "Cancel Using custom Away Message";
inline constexpr std::string_view kAwayClearCaption = "Clear";
inline constexpr std::string_view kAwayClearTip = "Clear the Away Window";

// The hotkeys window.
inline constexpr std::string_view kHotkeysWindowTitle = "HotKeys";

// The splash window shown while the messenger starts.
inline constexpr std::string_view kSplashLoading = " Quibbly v6.04 is Loading - Standby ";
// The loading line writes its version literally, the same v6.04 as the installer's kVersionText,
// so the two are not tied together by code and must be changed together by hand.
inline constexpr std::string_view kSplashSecondLine = " Messages without a server ";

}  // namespace quibbly
