// `ReportQueue`: the engine's reports, queued on any thread and delivered on the window's.
#include "sendfile/report_queue.h"

#include <utility>

void ReportQueue::Log(const std::string& text) {
    Push({Kind::kLog, text, {}});
}

void ReportQueue::Status(const std::string& text) {
    Push({Kind::kStatus, text, {}});
}

void ReportQueue::ShowRate(const std::string& text) {
    Push({Kind::kRate, text, {}});
}

void ReportQueue::FileReceived(const std::string& path, const std::string& extension) {
    Push({Kind::kFile, path, extension});
}

void ReportQueue::Push(Report report) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
        // One wake per batch: a download reports every 20 ms and must not flood the window.
        wake = !wake_pending_;
        wake_pending_ = true;
    }
    if (wake)
        wake_();
}

void ReportQueue::Deliver(TransferSink& target) {
    for (;;) {
        Report report;
        {
            std::lock_guard lock(mutex_);
            wake_pending_ = false;
            if (reports_.empty())
                return;
            report = std::move(reports_.front());
            reports_.pop_front();
        }
        switch (report.kind) {
            case Kind::kLog:
                target.Log(report.text);
                break;
            case Kind::kStatus:
                target.Status(report.text);
                break;
            case Kind::kRate:
                target.ShowRate(report.text);
                break;
            case Kind::kFile:
                target.FileReceived(report.text, report.extension);
                break;
        }
    }
}
