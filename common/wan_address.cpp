// The WAN address query shared by the messenger and the updater.
#include "common/wan_address.h"

#include <chrono>

#include "common/http_download.h"
#include "common/line_split.h"
#include "common/net.h"

namespace {

uint64_t RealNowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Waits in short slices until the socket is readable or `deadline_ms` (real time) has passed,
// breathing between the slices.
bool ReadableBefore(const net::TcpSocket& socket, uint64_t deadline_ms,
                    const net::Breathe& breathe) {
    for (;;) {
        const uint64_t now = RealNowMs();
        if (now >= deadline_ms) return socket.ReadableWithin(0);
        const uint64_t left = deadline_ms - now;
        const uint64_t slice = left < kWanWaitSliceMs ? left : kWanWaitSliceMs;
        if (socket.ReadableWithin(static_cast<uint32_t>(slice))) return true;
        if (breathe) breathe();
    }
}

WanFetchResult Fail(WanAddressClient& client, WanFetchOutcome outcome, std::string_view text) {
    client.ShowStatus(text);
    WanFetchResult result;
    result.outcome = outcome;
    return result;
}

// Everything between setting and clearing the busy flag.
WanFetchResult Exchange(const WanQuery& query, WanAddressClient& client, Clock& clock) {
    net::TcpSocket socket;
    if (!socket.Open()) {
        return Fail(client, WanFetchOutcome::kSocketFailed, query.socket_failed_text);
    }

    const std::string address =
        query.resolve ? query.resolve(query.service.host) : net::ResolveIPv4(query.service.host);
    if (address.empty() ||
        !socket.Connect(address, query.service.port, kWanConnectTimeoutMs, query.breathe)) {
        socket.Close();
        return Fail(client, WanFetchOutcome::kConnectFailed, kWanConnectFailedText);
    }

    if (query.pause_before_send_ms > 0) clock.SleepMs(query.pause_before_send_ms);
    // A failed send has no text of its own: the missing reply that follows reports it.
    const std::string request = WanRequest(query.service.host);
    const size_t head = request.size() - kCrLf.size();
    socket.SendAll(std::string_view(request).substr(0, head));
    socket.SendAll(kCrLf);

    clock.SleepMs(kWanReplyPauseMs);
    const uint64_t t0 = RealNowMs();
    if (!ReadableBefore(socket, t0 + kWanReplyWaitMs, query.breathe)) {
        socket.ShutdownAndClose();
        return Fail(client, WanFetchOutcome::kNoData, kWanNoDataText);
    }

    WanFetchResult result;
    result.outcome = WanFetchOutcome::kClosedEmpty;
    for (;;) {
        const std::string chunk = socket.Receive(kWanChunkBytes);
        if (chunk.empty()) break;
        // Chunks are parsed one by one, never joined: each one sets the address anew.
        const std::string found = ParseWanChunk(chunk);
        ++result.chunks;
        result.outcome = WanFetchOutcome::kReceived;
        result.address = found;
        client.ChunkAddress(found);
        client.AppendLine(std::string(kWanAddressLine) + found);
        // A server that stalls mid-reply must not hold the caller for ever.
        if (!ReadableBefore(socket, RealNowMs() + kWanReplyWaitMs, query.breathe)) break;
    }
    socket.ShutdownAndClose();
    return result;
}

}  // namespace

std::string ParseWanChunk(std::string_view chunk) {
    const size_t marker = chunk.find(kWanMarker);
    if (marker == std::string_view::npos) return {};
    // The text after the marker: an address written straight after the colon has no space
    // before it and so comes out empty, as the service's own pages never do.
    const std::string_view a = chunk.substr(marker + kWanMarker.size());
    const size_t end = a.find(kWanBodyEnd);
    if (end == std::string_view::npos) return {};
    const std::string_view b = a.substr(0, end);
    const size_t space = b.rfind(' ');
    if (space == std::string_view::npos) return {};
    // The word becomes the header of every datagram and the updater's file and update request:
    // a reply that puts anything but a dotted address there gives no address at all.
    const std::string_view word = b.substr(space + 1);
    if (!net::IsDottedIPv4(word)) return {};
    return std::string(word);
}

std::string WanRequest(std::string_view host) {
    // A bare host name as the target is refused by standard servers: ask for "/" and name the
    // host in its own header.
    return HttpGetRequest("/", host);
}

WanFetchResult FetchWanAddress(const WanQuery& query, WanAddressClient& client, Clock& clock) {
    client.SetBusy(true);
    WanFetchResult result = Exchange(query, client, clock);
    client.SetBusy(false);
    return result;
}
