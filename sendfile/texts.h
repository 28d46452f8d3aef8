// Every text the file transfer engine writes to the log, the status bar and the rate display.
#pragma once

#include <string_view>

namespace sendfile {

// Receiving.
inline constexpr std::string_view kRecvSocketText = "Recv Socket #";
inline constexpr std::string_view kOpenListeningText = " Open & Listening";
inline constexpr std::string_view kUnableToOpenRecvText = "Unable to open Recv Socket";
inline constexpr std::string_view kReceiveSocketsClosedText = "Receive Sockets Closed";
inline constexpr std::string_view kSocketText = "Socket ";
inline constexpr std::string_view kConnectedAndReadyText = " Connected and Ready";
inline constexpr std::string_view kLostConnectionText = "Lost Connection - Receive Aborting";
inline constexpr std::string_view kReceivedSocketLastErrorText = "Received Socket LastError";
inline constexpr std::string_view kTotalBytesRecvText = "Total Bytes Recv = ";
inline constexpr std::string_view kWaitingOnDataText = "Waiting on Data!";
inline constexpr std::string_view kSecToAbortText = " Sec to Abort: ";
inline constexpr std::string_view kDownloadAbortedText = "Error: Download Aborted!";
inline constexpr std::string_view kFileWasText = "File was ";
inline constexpr std::string_view kBytesButOnlyText = " bytes but only ";
inline constexpr std::string_view kBytesWereReceivedText = " bytes were received.";
inline constexpr std::string_view kReceivedText = "Received ";
inline constexpr std::string_view kBytesInFolderText = " bytes in Folder";
inline constexpr std::string_view kFolderSeparator = "\\";
// A peer's name that could leave the receive folder, name a device or a stream is not used.
inline constexpr std::string_view kRefusedNameText = "Refused received file name: ";

// Sending.
inline constexpr std::string_view kSelectionText = "Selection to Upload is:";
inline constexpr std::string_view kFileNameLabel = "File Name:  ";
inline constexpr std::string_view kFileSizeLabel = "File Size:  ";
inline constexpr std::string_view kBytesDotText = " bytes.";
inline constexpr std::string_view kCouldNotAccessSocketText = "Could not access Network Socket";
inline constexpr std::string_view kUnableToEstablishText = "Unable to establish a ";
inline constexpr std::string_view kTryLaterText = "connection - try later";
inline constexpr std::string_view kInitialWriteFailedText = "Initial Socket write failed!";
inline constexpr std::string_view kBytesUploadedText = "Bytes Uploaded = ";
inline constexpr std::string_view kUploadCompletedText = "Upload Completed.";
inline constexpr std::string_view kRemoteStoppedText = "Error: Remote stopped receiving!";
// The header's name field holds 256 bytes; a longer path cannot be announced.
inline constexpr std::string_view kPathTooLongText = "Path too long to send (over 256 characters)";
inline constexpr std::string_view kCannotReadFileText = "Unable to read the file ";

// Both roles.
inline constexpr std::string_view kInText = " in ";
inline constexpr std::string_view kSecondsText = " seconds";
inline constexpr std::string_view kMonitoringText = "Monitoring...";
inline constexpr std::string_view kFtpReadyText = "FTP ready to operate...";
inline constexpr std::string_view kAbortRequestText = "Abort request - Sockets Closed";

// The tool's window, its start-up lines and its boxes.
inline constexpr std::string_view kSendfileVersion = "v2.1.1";
inline constexpr std::string_view kSendfileTitle = "SENDFILE v2.1.1 - Quibbly file transfer";
inline constexpr std::string_view kSendfileAbout = " - sends and receives files for Quibbly";
inline constexpr std::string_view kStartedAtText = "Started at: ";
inline constexpr std::string_view kOnText = " on ";
inline constexpr std::string_view kSelectToAddressText = "Remember to Select a TO address!";
inline constexpr std::string_view kBoxCaption = "sendfile";
inline constexpr std::string_view kBookMissingText =
    "QuibblyA.cfg NOT FOUND! A\r\nnew IP/FQDN address file will\r\nbe created with sample "
    "entries.";
inline constexpr std::string_view kViewerMissingText = "View.exe NOT Found!";
inline constexpr std::string_view kOperationCancelledText = "Operation Cancelled";
inline constexpr std::string_view kNothingSelectedText = "Nothing selected Operation Cancelled";
// Logged before the open dialog comes up: a line of its own holding one space.
inline constexpr std::string_view kBeforeDialogText = " \r\n";

// The receive folder until the user picks another one.
inline constexpr std::string_view kDefaultReceiveFolder = "C:\\DOWNLOAD";
inline constexpr std::string_view kRunArgument = "/run";  // case-sensitive
inline constexpr std::string_view kViewerFile = "view.exe";

// The sample book written when "QuibblyA.cfg" is missing: three entries of 30 characters. The
// second names a host under a reserved top-level domain; it is an example and never looked up.
inline constexpr std::string_view kSampleEntries[] = {
    "127.0.0.1      <LOCAL____HOST>",
    "bigbob.example <BIG_______BOB>",
    "192.168.127.101<MYLAN_NETWORK>",
};

// Controls: captions and tooltips.
inline constexpr std::string_view kRecvCaption = "Recv";
inline constexpr std::string_view kSendCaption = "Send";
inline constexpr std::string_view kBpsCaption = "Bps";
inline constexpr std::string_view kDPathCaption = "dPath";
inline constexpr std::string_view kAbortCaption = "Abort";
inline constexpr std::string_view kAddressListTip = "Select the TO (destination) Address here!";
inline constexpr std::string_view kFolderBoxTip = "Default D/L Folder or select a new D/L Path";
inline constexpr std::string_view kRecvTip = "Toggle Receiving On/Off";
inline constexpr std::string_view kSendTip = "Browse for a file and Send it";
inline constexpr std::string_view kRateTip = "Bps Speed";
inline constexpr std::string_view kDPathTip = "Change Download folder";
inline constexpr std::string_view kAbortTip = "Abort transfers";
inline constexpr std::string_view kSendfileStatusTip = "Some system alerts will appear here";

// The open dialog of Send and the folder browser of dPath.
inline constexpr std::string_view kOpenDialogTitle = "FT Folder Browser";
// Pairs of filter name and pattern, each ended by a NUL, the list by a second NUL.
inline constexpr char kOpenDialogFilters[] = "All Files\0*.*\0Text Files\0*.TXT;*.CFG\0";
inline constexpr std::string_view kFolderBrowserTitle = "Select Folder...";

// The wave resource played when a picture goes to the viewer.
inline constexpr std::string_view kClickSound = "CLICK";

}  // namespace sendfile
