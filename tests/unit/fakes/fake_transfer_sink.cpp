// Records what the file transfer engine reports; safe to call from the engine's threads.
#include "fakes/fake_transfer_sink.h"

// All four lists share one mutex, so reports from several engine threads are each stored whole, in
// the order they took the lock.
void FakeTransferSink::Log(const std::string& text) {
    std::lock_guard lock(mutex_);
    logs_.push_back(text);
}

void FakeTransferSink::Status(const std::string& text) {
    std::lock_guard lock(mutex_);
    statuses_.push_back(text);
}

void FakeTransferSink::ShowRate(const std::string& text) {
    std::lock_guard lock(mutex_);
    rates_.push_back(text);
}

// The path and extension are kept as one pair, so a test sees which extension came with which
// file.
void FakeTransferSink::FileReceived(const std::string& path, const std::string& extension) {
    std::lock_guard lock(mutex_);
    received_.push_back({path, extension});
}

// The copy is a snapshot: reports that arrive after this returns do not change it.
std::vector<std::string> FakeTransferSink::logs() const {
    std::lock_guard lock(mutex_);
    return logs_;
}

std::vector<std::string> FakeTransferSink::statuses() const {
    std::lock_guard lock(mutex_);
    return statuses_;
}

std::vector<std::string> FakeTransferSink::rates() const {
    std::lock_guard lock(mutex_);
    return rates_;
}

std::vector<FakeTransferSink::Received> FakeTransferSink::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}
