// Records what the file transfer engine reports; safe to call from the engine's threads.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sendfile/transfer_sink.h"

class FakeTransferSink final : public TransferSink {
  public:
    struct Received {
        std::string path;
        std::string extension;
    };

    void Log(const std::string& text) override;
    void Status(const std::string& text) override;
    void ShowRate(const std::string& text) override;
    void FileReceived(const std::string& path, const std::string& extension) override;

    // Copies taken under the lock, so that a test may read while a thread still reports.
    std::vector<std::string> logs() const;
    std::vector<std::string> statuses() const;
    std::vector<std::string> rates() const;
    std::vector<Received> received() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> logs_;
    std::vector<std::string> statuses_;
    std::vector<std::string> rates_;
    std::vector<Received> received_;
};
