// Texts of the voice program that its engine shows, logs or sends.
#pragma once

#include <string_view>

namespace voxling {

// Status line, one per call set-up state (states 4, 5 and a busy 0 use the formats below).
inline constexpr std::string_view kStateIdle = "Idle";
inline constexpr std::string_view kStateIncomingCall = "Incoming call";
inline constexpr std::string_view kStateIncomingAccepted = "Incoming call accepted";
inline constexpr std::string_view kStateIncomingDone = "Incoming call processing done";
inline constexpr std::string_view kStateWaitingRemote = "Waiting for remote Voxling";
inline constexpr std::string_view kStatePartyAlerted = "Party alerted";
inline constexpr std::string_view kStateCallAccepted = "Call accepted";
inline constexpr std::string_view kStateCallAborted = "Call aborted";
inline constexpr std::string_view kStateCallRefused = "Call refused";
inline constexpr std::string_view kStateNoCodecLocal = "No codec available locally";
inline constexpr std::string_view kStateNoCodecRemote = "No codec available on remote side";
inline constexpr std::string_view kStateRemoteBusy = "Other party setting up another call";
inline constexpr std::string_view kStateUnableToAccept = "Unable to accept connection";
inline constexpr std::string_view kStateInvalid = "Invalid state";

// printf-style formats of the status line.
inline constexpr std::string_view kStatusWaitingFor = "Waiting for %s:%d";
inline constexpr std::string_view kStatusAlerted = "%s alerted";
inline constexpr std::string_view kStatusParty = "%s (%s)";
inline constexpr std::string_view kStatusDelay = ", %d ms";

// Chat display lines: an acknowledged own line in a conference, and a line from a party.
inline constexpr std::string_view kChatOwnLine = "(%s) ";
inline constexpr std::string_view kChatPartyLine = "%s> ";

// Voxling.log: the time stamp, then one event.
inline constexpr std::string_view kLogStamp = "%d/%d/%d %d:%02d:%02d   ";
inline constexpr std::string_view kLogIncomingCall = "Incoming call from %s (%s)";
inline constexpr std::string_view kLogIncomingCallPort = "Incoming call from %s (%s:%d)";
inline constexpr std::string_view kLogMessage = "Message from %s (%s): %s";
inline constexpr std::string_view kLogFileName = "Voxling.log";

// HTTP: the request's User-Agent line, sent with every fetch of the server list and address.
inline constexpr std::string_view kHttpUserAgentLine = "User-Agent: Voxling 1.64\r\n";

}  // namespace voxling
