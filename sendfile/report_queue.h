// `ReportQueue`: carries the engine's reports from whichever thread makes them to the window's
// thread, in the order they were made.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "sendfile/transfer_sink.h"

class ReportQueue final : public TransferSink {
  public:
    // `wake` is called on the reporting thread when a report arrives at an empty queue, or
    // after a delivery has begun; it must only post (a window message) and return.
    explicit ReportQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

    // TransferSink, from any thread: each report is queued.
    void Log(const std::string& text) override;
    void Status(const std::string& text) override;
    void ShowRate(const std::string& text) override;
    void FileReceived(const std::string& path, const std::string& extension) override;

    // On the window thread: hands every queued report to `target`, oldest first. Reports are
    // taken one at a time, so `target` may open a modal box (whose message loop delivers the
    // later reports) or report again itself.
    void Deliver(TransferSink& target);

  private:
    enum class Kind { kLog, kStatus, kRate, kFile };
    struct Report {
        Kind kind = Kind::kLog;
        std::string text;
        std::string extension;
    };

    void Push(Report report);

    std::function<void()> wake_;
    std::mutex mutex_;
    std::deque<Report> reports_;
    bool wake_pending_ = false;  // a wake is on its way and no delivery has begun since
};
