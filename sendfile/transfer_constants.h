// The fixed numbers of the file transfer protocol; none of them is configurable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sendfile {

inline constexpr uint16_t kTransferPort = 54540;  // the receiver listens, the sender connects
inline constexpr int kListenBacklog = 5;
inline constexpr size_t kHeaderSize = 512;          // bytes in a `TransferHeader`
inline constexpr size_t kFieldSize = 256;           // bytes in each of its two fields
inline constexpr size_t kSendChunkSize = 8192;      // read from the file for one send
inline constexpr size_t kReceiveChunkSize = 16384;  // most bytes one receive call takes
inline constexpr uint32_t kAcceptPollMs = 500;      // between looks for a waiting sender
inline constexpr uint32_t kHeaderDelayMs = 1000;    // between accepting and reading the header
inline constexpr uint32_t kConnectWaitMs = 500;     // between connecting and checking it stands
inline constexpr uint32_t kSendPauseMs = 50;        // before every send attempt of the data
inline constexpr uint32_t kReceivePauseMs = 20;     // before every receive attempt of the data
inline constexpr int kDataTimeoutSeconds = 9;       // longest silence the receiver accepts

// Unpaced transfers read the file, send and receive in pieces of this size, waiting for the
// connection at most kWaitSliceMs at a time so that an abort or a stop is seen at once, and
// show their figures at most every kReportIntervalMs (and once more at the end).
inline constexpr size_t kPieceSize = 256 * 1024;
inline constexpr uint32_t kWaitSliceMs = 100;
inline constexpr uint32_t kReportIntervalMs = 100;

// The receiver's thread looks at its stop flag this often while it waits for the next poll.
inline constexpr uint32_t kStopCheckMs = 50;
// Names tried for the file a download streams into before it gets its own name.
inline constexpr int kPartFileAttempts = 100;

}  // namespace sendfile
