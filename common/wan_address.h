// The WAN address query shared by the messenger and the updater: an HTTP/1.0 GET to the
// address-reporting service and the parse of its reply, chunk by chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/clock.h"
#include "common/net.h"
#include "common/services.h"

inline constexpr std::string_view kWanSocketFailedText = "Error - Could not create a TCP Socket";
inline constexpr std::string_view kWanSocketFailedUpdaterText =
    "Error: Could not create a TCP Socket";
inline constexpr std::string_view kWanConnectFailedText =
    "Could not establish connection to CheckIP";
inline constexpr std::string_view kWanNoDataText = "No Data Received from Server";
inline constexpr std::string_view kWanAddressLine = "Your WAN IP is: ";

inline constexpr std::string_view kWanMarker = "IP Address:";
inline constexpr std::string_view kWanBodyEnd = "</body>";

inline constexpr uint32_t kWanRequestPauseMs = 3000;     // messenger: between connect and send
inline constexpr uint32_t kWanReplyPauseMs = 500;        // after the request is sent
inline constexpr uint32_t kWanReplyWaitMs = 6000;        // for the first byte, and for each chunk
inline constexpr uint32_t kWanWaitSliceMs = 50;          // the readability test polls this often
inline constexpr uint32_t kWanConnectTimeoutMs = 10000;  // a blocking connect gives up after this
inline constexpr size_t kWanChunkBytes = 2000;

// What differs between the two programs' queries besides their reports.
struct WanQuery {
    HostPort service;
    uint32_t pause_before_send_ms = kWanRequestPauseMs;
    std::string_view socket_failed_text = kWanSocketFailedText;
    // The service's name look-up; net::ResolveIPv4 when empty.
    std::function<std::string(const std::string& host)> resolve;
    // Called between the slices of the waits on the network (the connection, the reply), so that
    // a query made on a window thread lets its window's messages through; none when empty.
    net::Breathe breathe;
};

// The updater sends as soon as it is connected and words one failure its own way.
inline WanQuery UpdaterWanQuery(HostPort service) {
    WanQuery query;
    query.service = std::move(service);
    query.pause_before_send_ms = 0;
    query.socket_failed_text = kWanSocketFailedUpdaterText;
    return query;
}

// Where FetchWanAddress reports to: the messenger's window state, or the updater's.
class WanAddressClient {
public:
    virtual ~WanAddressClient() = default;

    // Set at the start of a query and cleared at its end, whatever happened.
    virtual void SetBusy(bool busy) = 0;

    // A failure text for the status bar.
    virtual void ShowStatus(std::string_view text) = 0;

    // Once per received chunk, with that chunk's parse (empty when it holds no address); the
    // last call of a query therefore carries the address that stands.
    virtual void ChunkAddress(const std::string& address) = 0;

    // Once per received chunk, right after ChunkAddress: "Your WAN IP is: " + the address.
    virtual void AppendLine(const std::string& line) = 0;
};

enum class WanFetchOutcome {
    kSocketFailed,   // no TCP socket could be made
    kConnectFailed,  // the host did not resolve, or nothing accepted the connection
    kNoData,         // nothing readable within kWanReplyWaitMs
    kClosedEmpty,    // the server closed the connection without sending anything
    kReceived,       // one chunk or more arrived
};

struct WanFetchResult {
    WanFetchOutcome outcome = WanFetchOutcome::kSocketFailed;
    // The last chunk's parse; set only when a chunk arrived.
    std::optional<std::string> address;
    int chunks = 0;
};

// The address in one received chunk: the text after the last space between the end of the
// first "IP Address:" and the first "</body>" after it; empty when any of the three is missing
// or that text is not a dotted address.
std::string ParseWanChunk(std::string_view chunk);

// The bytes sent to the service: "GET / HTTP/1.0", a "Host: " line, the empty line.
std::string WanRequest(std::string_view host);

// Asks the service for the caller's address. Pauses go through `clock`; socket waits are real.
// The socket library must have been started (NetStartup).
WanFetchResult FetchWanAddress(const WanQuery& query, WanAddressClient& client, Clock& clock);
