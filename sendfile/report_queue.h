// `ReportQueue`: carries the engine's reports from whichever thread makes them to the window's
// thread, in the order they were made, as calls on the window thread's `CallQueue`.
#pragma once

#include <string>

#include "common/call_queue.h"
#include "sendfile/transfer_sink.h"

class ReportQueue final : public TransferSink {
  public:
    // Each report becomes a call of `target` on `calls`; both outlive the queue.
    ReportQueue(CallQueue& calls, TransferSink& target) : calls_(calls), target_(target) {}

    // TransferSink, from any thread: each report is queued, and reaches `target` when the
    // window thread runs `calls`.
    void Log(const std::string& text) override;
    void Status(const std::string& text) override;
    void ShowRate(const std::string& text) override;
    void FileReceived(const std::string& path, const std::string& extension) override;

  private:
    CallQueue& calls_;
    TransferSink& target_;
};
