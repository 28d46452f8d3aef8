// Texts the voice program's window shows: titles, messages, labels and dialog texts.
#pragma once

#include <array>
#include <string_view>

namespace voxling {

// Holds every fixed text the program's window shows, as compile-time string views grouped by where
// they appear. Several are printf-style templates whose %s and %d slots the caller fills in order,
// so changing a slot means changing every caller's arguments. An embedded \n splits a message text
// into lines.
inline constexpr std::string_view kWindowClass = "Voxling";
// The caption, kept apart from the class name so one can change without the other.
inline constexpr std::string_view kWindowTitle = "Voxling v1.64";
inline constexpr std::string_view kTrayTip = "Voxling";
inline constexpr std::string_view kTitleVoxling = "Voxling";

// Start-up and the first identity prompt.
inline constexpr std::string_view kBindFailed = "Error binding socket\nAnother session running?";
// Prompt of the identity dialog at start-up.
inline constexpr std::string_view kEnterIdentity = "Please enter your identity";
inline constexpr std::string_view kAskAutostart =
    "Do you want to set the program to be started automatically?";
inline constexpr std::string_view kAskExit = "Do you really want to exit from the program?";

// Buttons.
inline constexpr std::string_view kTitleConnect = "Connect";
inline constexpr std::string_view kUnableToResolve = "Unable to resolve address";
inline constexpr std::string_view kTitleShortMessage = "Send short message";
// Title and label in one text; the \n puts the label on its own line.
inline constexpr std::string_view kPromptShortMessage = "Send short message\nMessage text:";
inline constexpr std::string_view kTitleOff = "Off";
inline constexpr std::string_view kPromptOff =
    "All calls will be refused with a message.\nPlease enter the message:";
inline constexpr std::string_view kLogCaption = "Log";
inline constexpr std::string_view kLogCaptionNew = "Log!!!";
// A plain status word with no slots.
inline constexpr std::string_view kStatusIdle = "Idle";

// Notifications.
inline constexpr std::string_view kTitleCall = "Call";
// Two %s slots; the Port variant adds :%d, so it needs an int as a third argument.
inline constexpr std::string_view kIncomingCallText = "Incoming call from %s (%s).\nAccept ?";
inline constexpr std::string_view kIncomingCallTextPort =
    "Incoming call from %s (%s:%d).\nAccept ?";
inline constexpr std::string_view kCallSetupFailed = "Call setup failed";
// Two %s slots, filled in order: the party, then the message it left.
inline constexpr std::string_view kRefusedWithMessage =
    "The party %s cannot accept the call and left a message:\n%s";
// One %s slot for the party.
inline constexpr std::string_view kRefused = "The party %s did not accept the call";
// One %s slot; the \n marks split it into three lines.
inline constexpr std::string_view kRemoteCodecUnsupported =
    "A connection with the party %s\ncannot be established, because the remote\nparty uses an "
    "unsupported codec.";
// One %s slot and four lines, the last suggesting a codec change.
inline constexpr std::string_view kRemoteCannotDecode =
    "A connection with the party %s\ncannot be established, because the remote\nparty cannot "
    "decode transmitted data.\nTry changing codec.";
inline constexpr std::string_view kRemoteBusy = "The party %s is setting up another call";
inline constexpr std::string_view kNoAnswer = "No answer from remote Voxling";
inline constexpr std::string_view kNotActive = "Voxling not active on remote host";
inline constexpr std::string_view kPartyNoCodec =
    "The party %s (%s) has been disconnected,\nbecause the appropriate codec could not be found";
// Two %s slots, the same shape as kPartyNoCodec above.
inline constexpr std::string_view kPartyClosed = "The party %s (%s) has closed connection";
inline constexpr std::string_view kTitleShortMessageResult = "Short message";
inline constexpr std::string_view kShortMessageRejected =
    "The remote party cannot accept short messages";
inline constexpr std::string_view kShortMessageDelivered = "The message has been sent";
inline constexpr std::string_view kTitleError = "Error";
// The three registration errors share their first line; only the part after \n differs.
inline constexpr std::string_view kRegisterSyntax =
    "Error registering on server:\nSyntax error (name or password too long?)";
inline constexpr std::string_view kRegisterAuthorization =
    "Error registering on server:\nAuthorization failed";
inline constexpr std::string_view kRegisterTooMany =
    "Error registering on server:\nToo many users connected";

// Lists.
inline constexpr std::string_view kPartyLine = "%s (%s)";
// Same slots as the incoming-call templates: two %s, plus :%d in the Port variant.
inline constexpr std::string_view kPartyLinePort = "%s (%s:%d)";
// No slots; shown as is.
inline constexpr std::string_view kEveryone = "(Everyone)";

// Settings.
inline constexpr std::string_view kTitleSettings = "Voxling settings";
inline constexpr std::string_view kVoxserverNotFound = "Voxserver not found";
inline constexpr std::string_view kTitlePortChanged = "Listening port number changed";
inline constexpr std::string_view kPortChanged =
    "You must restart Voxling in order for the new port to be used";
inline constexpr std::string_view kThresholdOffText = "-infinite";
inline constexpr std::string_view kWaveMapper = "Wave mapper";
// Four names in a fixed order; any index into this array must stay within 0-3.
inline constexpr std::array<std::string_view, 4> kPriorityNames = {"Real time", "High", "Normal",
                                                                   "Idle"};

// Tuning.
inline constexpr std::string_view kTitleTuning = "Audio tuning";
inline constexpr std::string_view kDisconnectFirst =
    "You have to disconnect first, in order to start audio tuning";
inline constexpr std::string_view kDeviceInUse = "Audio device may be in use";
// The tuning prompts are all upper case and carry no slots.
inline constexpr std::string_view kTuneSpeak = "PLEASE SPEAK NORMALLY";
inline constexpr std::string_view kTuneQuiet = "NOW PLEASE BE QUIET";
inline constexpr std::string_view kTuneComplete = "TUNING COMPLETE";

// Clipboard and the information dialog.
inline constexpr std::string_view kTitleClipboard = "Copy to clipboard";
inline constexpr std::string_view kCannotOpenClipboard = "Cannot open clipboard";
inline constexpr std::string_view kAuthorLine = "Written by the Quibbly suite's developers";
inline constexpr std::string_view kHelpPath = "/voxling/index.html";

// Rate labels.
inline constexpr std::string_view kRateFraction = "%s:%d.%dk";
// kRateFraction takes a string, then two ints with a dot between them; kRateWhole drops the second
// int.
inline constexpr std::string_view kRateWhole = "%s:%dk";

}  // namespace voxling
