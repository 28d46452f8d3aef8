// Texts of the messenger's core that are shown to the user, written to files or sent on the wire.
#pragma once

#include <string_view>

// The version text, as every copy reports it and as it heads the window title.
inline constexpr std::string_view kVersionText = "v6.04";

// Settings file.
inline constexpr std::string_view kSettingsFile = "QuibblyD4.cfg";
inline constexpr std::string_view kSettingsSaved = "QuibblyD4.CFG Saved";
inline constexpr std::string_view kDefaultUserName = "NAME HERE";
inline constexpr std::string_view kDefaultFaceName = "System";

// Text commands a message may carry, and the echo payloads that answer them.
inline constexpr std::string_view kVersionCommand = "/VERSION";
inline constexpr std::string_view kUsersCommand = "/USERS";
inline constexpr std::string_view kVersionReplyLead = " Remote Quibbly Version is ";
inline constexpr std::string_view kUsersReplyTitle = "'s Users are:";
inline constexpr std::string_view kNoCurrentUsers = "Has No Current Users";
inline constexpr std::string_view kSharingIsOff = "Sorry - Sharing is OFF";
