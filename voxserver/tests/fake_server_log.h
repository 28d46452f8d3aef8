// A log that keeps every line for the test to read.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "voxserver/server_log.h"

class FakeServerLog final : public voxserver::ServerLog {
  public:
    void Line(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(text);
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};
