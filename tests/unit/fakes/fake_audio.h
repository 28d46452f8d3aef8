// Fake audio for the voice engine: a wave-output device whose buffers finish when the test says,
// and a test codec with the real codecs' frame sizes that carries the first samples through.
#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "voxling/codec.h"
#include "voxling/wave_in.h"
#include "voxling/wave_out.h"

// What the fake device saw; shared with the test, which keeps it after the Player is gone.
struct FakeWaveOutLog {
    std::mutex mutex;
    std::vector<int> opened_rates;
    int restarts = 0;
    int closes = 0;
    uint32_t volume = 0;
    std::vector<std::vector<int16_t>> written;  // every buffer handed over, in order
    std::map<size_t, bool> queued;              // slot -> done
    bool fail_open = false;

    // Marks every queued buffer played.
    void FinishAll() {
        std::lock_guard lock(mutex);
        for (auto& [slot, done] : queued)
            done = true;
    }
    size_t Written() {
        std::lock_guard lock(mutex);
        return written.size();
    }
};

class FakeWaveOut final : public voxling::WaveOut {
  public:
    explicit FakeWaveOut(std::shared_ptr<FakeWaveOutLog> log) : log_(std::move(log)) {}
    bool Open(int, int rate) override {
        std::lock_guard lock(log_->mutex);
        if (log_->fail_open)
            return false;
        log_->opened_rates.push_back(rate);
        return true;
    }
    void Restart() override {
        std::lock_guard lock(log_->mutex);
        ++log_->restarts;
    }
    void SetVolume(uint32_t volume) override {
        std::lock_guard lock(log_->mutex);
        log_->volume = volume;
    }
    bool Write(size_t slot, std::span<const int16_t> samples) override {
        std::lock_guard lock(log_->mutex);
        log_->written.emplace_back(samples.begin(), samples.end());
        log_->queued[slot] = false;
        return true;
    }
    bool IsDone(size_t slot) override {
        std::lock_guard lock(log_->mutex);
        const auto it = log_->queued.find(slot);
        return it != log_->queued.end() && it->second;
    }
    void Release(size_t slot) override {
        std::lock_guard lock(log_->mutex);
        log_->queued.erase(slot);
    }
    void Close() override {
        std::lock_guard lock(log_->mutex);
        ++log_->closes;
    }

  private:
    std::shared_ptr<FakeWaveOutLog> log_;
};

// Encoding keeps the first bytes of the PCM frame; decoding puts them back and pads with zeros.
class TestCodecStream final : public voxling::CodecStream {
  public:
    TestCodecStream(size_t in, size_t out) : in_(in), out_(out) {}
    std::string Convert(std::string_view frame) override {
        if (frame.size() != in_)
            return {};
        std::string result(out_, '\0');
        std::memcpy(result.data(), frame.data(), std::min(in_, out_));
        return result;
    }

  private:
    size_t in_, out_;
};

class TestCodecFactory final : public voxling::CodecFactory {
  public:
    // Indexes the "system" has; all three unless a test says otherwise.
    std::vector<int> installed = {0, 1, 2};
    int encoder_opens = 0;

    std::unique_ptr<voxling::CodecStream> OpenEncoder(int index) override {
        ++encoder_opens;
        const voxling::CodecInfo* codec = Find(index);
        return codec ? std::make_unique<TestCodecStream>(codec->pcm_bytes, codec->encoded_bytes)
                     : nullptr;
    }
    std::unique_ptr<voxling::CodecStream> OpenDecoder(int index) override {
        const voxling::CodecInfo* codec = Find(index);
        return codec ? std::make_unique<TestCodecStream>(codec->encoded_bytes, codec->pcm_bytes)
                     : nullptr;
    }

  private:
    const voxling::CodecInfo* Find(int index) {
        for (const int i : installed)
            if (i == index)
                return voxling::FindCodec(index);
        return nullptr;
    }
};

// A microphone whose frames the test queues; each is taken in capture order.
struct FakeWaveInLog {
    std::mutex mutex;
    std::deque<std::vector<int16_t>> frames;
    std::vector<int> opened_rates;
    size_t buffer_count = 0;
    int closes = 0;
    bool fail_open = false;
    bool has_mixer = false;
    std::vector<std::pair<uint32_t, int>> record_levels;  // every level applied to the mixer
};

class FakeWaveIn final : public voxling::WaveIn {
  public:
    explicit FakeWaveIn(std::shared_ptr<FakeWaveInLog> log) : log_(std::move(log)) {}
    bool Open(int, int rate, size_t, size_t count) override {
        std::lock_guard lock(log_->mutex);
        if (log_->fail_open)
            return false;
        log_->opened_rates.push_back(rate);
        log_->buffer_count = count;
        return true;
    }
    std::optional<std::vector<int16_t>> Filled(size_t) override {
        std::lock_guard lock(log_->mutex);
        if (log_->frames.empty())
            return std::nullopt;
        auto frame = std::move(log_->frames.front());
        log_->frames.pop_front();
        return frame;
    }
    void Requeue(size_t) override {}
    void Close() override {
        std::lock_guard lock(log_->mutex);
        ++log_->closes;
    }
    bool HasMixer() override {
        std::lock_guard lock(log_->mutex);
        return log_->has_mixer;
    }
    void ApplyRecordLevel(uint32_t source_line_type, int level) override {
        std::lock_guard lock(log_->mutex);
        log_->record_levels.emplace_back(source_line_type, level);
    }

  private:
    std::shared_ptr<FakeWaveInLog> log_;
};
