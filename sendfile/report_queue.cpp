// `ReportQueue`: the engine's reports, queued on any thread and delivered on the window's.
#include "sendfile/report_queue.h"

void ReportQueue::Log(const std::string& text) {
    calls_.Post([this, text] { target_.Log(text); });
}

void ReportQueue::Status(const std::string& text) {
    calls_.Post([this, text] { target_.Status(text); });
}

void ReportQueue::ShowRate(const std::string& text) {
    calls_.Post([this, text] { target_.ShowRate(text); });
}

void ReportQueue::FileReceived(const std::string& path, const std::string& extension) {
    calls_.Post([this, path, extension] { target_.FileReceived(path, extension); });
}
