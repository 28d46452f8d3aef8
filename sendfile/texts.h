// Every text the file transfer engine writes to the log, the status bar and the rate display.
#pragma once

#include <string_view>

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
