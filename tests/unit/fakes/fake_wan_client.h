// Records what a WAN address query reports, for the tests to read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/wan_address.h"

// Each override only appends its argument to its own list, without a lock, in call order; turning
// busy then idle leaves busy_changes as {true, false}.
class FakeWanClient final : public WanAddressClient {
public:
    void SetBusy(bool busy) override { busy_changes.push_back(busy); }
    // emplace_back builds an owned std::string from the view, so the record outlives the caller's
    // buffer.
    void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
    void ChunkAddress(const std::string& address) override { addresses.push_back(address); }
    void AppendLine(const std::string& line) override { lines.push_back(line); }

    std::vector<bool> busy_changes;
    std::vector<std::string> statuses;
    std::vector<std::string> addresses;
    std::vector<std::string> lines;
};
