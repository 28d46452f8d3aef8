// `TransferEngine`: both roles of the file transfer protocol. Receiving runs on a thread of the
// engine's own; sending runs on the caller's thread, which should not be a window's: an upload
// takes as long as its file does.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "addressbook/host_resolver.h"
#include "common/clock.h"
#include "common/net.h"
#include "sendfile/transfer_constants.h"
#include "sendfile/transfer_link.h"
#include "sendfile/transfer_sink.h"

struct TransferOptions {
    uint16_t port = sendfile::kTransferPort;  // listened on, and connected to by uploads
    bool loopback_only = false;     // listen on 127.0.0.1 alone instead of every address
    // Look for senders on a thread of the engine's own every kAcceptPollMs. Without it the
    // caller runs PollReceiver itself (tests, with a fake clock).
    bool own_thread = true;
    // Move data at the old fixed pace (8 KB per send after a 50 ms pause, at most 16 KB per
    // receive after a 20 ms pause) and show every piece: the peer that older copies are, for
    // tests. The wire is the same either way.
    bool paced = false;
    // Stands in for the network in tests; empty: the sockets themselves.
    TransferLinkMaker link;
};

class TransferEngine {
  public:
    // `clock` serves both threads: its SleepMs may let window messages through on the thread
    // of an upload, and must be safe to call from two threads at once. `resolver` looks up the
    // host-name entries of uploads.
    TransferEngine(TransferSink& sink, Clock& clock, HostResolver& resolver,
                   TransferOptions options = {});
    // Stops receiving, ends a download in progress without writing anything, waits for the
    // receiver thread and closes every socket.
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    // The receive folder as the user typed it (spaces around it are ignored); read once a
    // header has arrived. "C:\DOWNLOAD" until set.
    void SetReceiveFolder(const std::string& folder);

    // Opens the listening socket and starts looking for senders; false (and a log line) when
    // the port cannot be bound or listened on. Receiving already on stays on.
    bool StartReceiving();

    // Stops looking for senders and closes the listening socket. A download in progress runs
    // on to its end.
    void StopReceiving();

    // One look for a waiting sender, without waiting; serves it whole with ReceiveOneFile.
    void PollReceiver();

    // Reads one file from an accepted connection into `folder` and closes the connection.
    void ReceiveOneFile(net::TcpSocket connection, const std::string& folder);

    // Sends a file to the destination of an address book entry; true when every byte went out.
    // Runs on the caller's thread, one upload at a time. AbortTransfers and CancelUpload, from
    // any other thread, make it fail within kWaitSliceMs or so (a connection being checked,
    // within kConnectWaitMs).
    bool SendOneFile(const std::string& path, const std::string& entry);

    // Stops receiving and closes the last upload's connection, or makes the upload in progress
    // fail and close it; a download in progress runs on. Any thread.
    void AbortTransfers();

    // The upload part of AbortTransfers, without its reports.
    void CancelUpload();

    bool IsReceiving() const;
    // The port the listening socket is bound to; 0 when receiving is off.
    uint16_t ListeningPort() const;

  private:
    void PollLoop();
    bool KeepPolling();
    void CloseListener();
    bool Pause(uint32_t ms);
    std::unique_ptr<TransferLink> LinkOf(net::TcpSocket& socket) const;
    void ReceiveInto(net::TcpSocket& connection, const std::string& folder);
    void LostConnection();
    void ShowDownloadProgress(int64_t count, int64_t start_second);
    bool Interrupted(uint64_t cancels) const;
    // How far an upload's data went: `count` bytes taken, shown as `shown` allows.
    struct Progress;
    bool Deliver(TransferLink& link, uint64_t cancels, std::string_view data, Progress* progress);
    void CancelUploadLocked();
    // Shows an upload's figures unless it was cancelled meanwhile.
    void ShowUploadProgress(uint64_t cancels, int64_t count, int64_t start_second);
    bool SendFile(uint64_t cancels, const std::string& path, const std::string& entry);

    TransferSink& sink_;
    Clock& clock_;
    HostResolver& resolver_;
    const TransferOptions options_;

    // Shared between the caller's thread and the receiver thread.
    mutable std::mutex mutex_;
    net::TcpListener listener_;
    std::string folder_ = "C:\\DOWNLOAD";
    bool receiving_ = false;
    bool thread_running_ = false;
    std::thread thread_;
    std::atomic<bool> shutting_down_{false};

    // The last upload's connection: the sending thread's alone while an upload runs, else
    // touched under the lock.
    std::mutex upload_mutex_;
    net::TcpSocket upload_connection_;
    bool upload_running_ = false;
    std::atomic<uint64_t> cancels_{0};  // how often uploads were cancelled; a change stops one
};
