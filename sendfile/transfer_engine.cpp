// `TransferEngine`: switching receiving on and off, the receiver thread, and abort.
#include "sendfile/transfer_engine.h"

#include <utility>

#include "common/line_split.h"
#include "sendfile/texts.h"

using namespace sendfile;

TransferEngine::TransferEngine(TransferSink& sink, Clock& clock, HostResolver& resolver,
                               TransferOptions options)
    : sink_(sink), clock_(clock), resolver_(resolver), options_(options) {}

TransferEngine::~TransferEngine() {
    shutting_down_ = true;
    CloseListener();
    if (thread_.joinable())
        thread_.join();
    CancelUpload();
}

void TransferEngine::SetReceiveFolder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
}

bool TransferEngine::StartReceiving() {
    std::string opened;
    {
        std::lock_guard lock(mutex_);
        if (receiving_)
            return true;
        if (listener_.Listen(options_.port, kListenBacklog, options_.loopback_only)) {
            receiving_ = true;
            opened = std::to_string(listener_.HandleNumber());
            // A thread still finishing a download picks polling up again by itself.
            if (options_.own_thread && !thread_running_) {
                if (thread_.joinable())
                    thread_.join();  // it has left its loop already
                thread_running_ = true;
                thread_ = std::thread(&TransferEngine::PollLoop, this);
            }
        }
    }
    if (opened.empty()) {
        sink_.Log(std::string(kUnableToOpenRecvText) + std::string(kCrLf));
        return false;
    }
    sink_.Log(std::string(kRecvSocketText) + opened + std::string(kOpenListeningText) +
              std::string(kCrLf));
    sink_.Status(std::string(kMonitoringText));
    return true;
}

void TransferEngine::CloseListener() {
    std::lock_guard lock(mutex_);
    receiving_ = false;
    listener_.Close();
}

void TransferEngine::StopReceiving() {
    CloseListener();
    sink_.Log(std::string(kCrLf) + std::string(kReceiveSocketsClosedText) + std::string(kCrLf));
    sink_.Status(std::string(kFtpReadyText));
}

void TransferEngine::CancelUploadLocked() {
    ++cancels_;
    // A running upload closes its connection itself once it has seen the change.
    if (!upload_running_)
        upload_connection_.Close();
}

void TransferEngine::CancelUpload() {
    std::lock_guard lock(upload_mutex_);
    CancelUploadLocked();
}

void TransferEngine::AbortTransfers() {
    CloseListener();
    // Under the lock an upload takes to show its figures: none of them can come after these.
    std::lock_guard lock(upload_mutex_);
    CancelUploadLocked();
    sink_.Log(std::string(kAbortRequestText));
    sink_.Status(std::string(kFtpReadyText));
    sink_.ShowRate("");
}

bool TransferEngine::IsReceiving() const {
    std::lock_guard lock(mutex_);
    return receiving_;
}

uint16_t TransferEngine::ListeningPort() const {
    std::lock_guard lock(mutex_);
    return listener_.BoundPort();
}

void TransferEngine::PollReceiver() {
    net::TcpSocket connection;
    std::string folder;
    {
        std::lock_guard lock(mutex_);
        const net::Readiness waiting = listener_.Poll();
        if (waiting.error || !waiting.readable)
            return;
        connection = listener_.Accept(0);
        folder = folder_;
    }
    if (!connection.IsOpen())
        return;
    sink_.Log(std::string(kSocketText) + std::to_string(connection.HandleNumber()) +
              std::string(kConnectedAndReadyText) + std::string(kCrLf));
    ReceiveOneFile(std::move(connection), folder);
}

// Decides under the lock whether the thread goes on, so that StartReceiving knows for certain
// whether it must start a new one.
bool TransferEngine::KeepPolling() {
    std::lock_guard lock(mutex_);
    if (receiving_ && !shutting_down_)
        return true;
    thread_running_ = false;
    return false;
}

void TransferEngine::PollLoop() {
    for (;;) {
        // The poll timer's delay, in slices so that stopping never waits for a whole one.
        for (uint32_t waited = 0; waited < kAcceptPollMs; waited += kStopCheckMs) {
            if (!KeepPolling())
                return;
            clock_.SleepMs(kStopCheckMs);
        }
        if (!KeepPolling())
            return;
        PollReceiver();
    }
}

std::unique_ptr<TransferLink> TransferEngine::LinkOf(net::TcpSocket& socket) const {
    return options_.link ? options_.link(socket) : SocketLink(socket);
}

bool TransferEngine::Pause(uint32_t ms) {
    clock_.SleepMs(ms);
    return !shutting_down_;
}
