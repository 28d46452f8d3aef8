// The jitter ring, its delay bounds, and the monitor thread that follows the device.
#include "voxling/player.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "voxling/audio_level.h"
#include "voxling/codec_byte.h"

namespace voxling {

// The max delay is floored at 50 ms, the same rule SetMaxDelay keeps.
Player::Player(std::unique_ptr<WaveOut> out, CodecFactory& codecs, const PlayerSettings& settings)
    : out_(std::move(out)),
      codecs_(codecs),
      settings_delay_(settings.delay_ms),
      settings_max_delay_(settings.max_delay_ms < 50 ? 50 : settings.max_delay_ms),
      out_gain_(settings.out_gain),
      volume_(settings.volume),
      device_(settings.device) {}

Player::~Player() {
    // Closing sets monitor_stop_ before the join, so a monitor that is retrying the lock ends
    // instead of waiting for this holder.
    std::unique_lock lock(mutex_);
    CloseLocked(false);
    lock.unlock();
    if (monitor_.joinable())
        monitor_.join();
}

int Player::Play(uint8_t codec_byte, std::string_view frames) {
    const int index = CodecIndex(codec_byte);
    // The decoder is reopened only when the codec index changes. A failed open sets decoder_index_
    // to -1, so the next packet tries again.
    if (index != decoder_index_) {
        decoder_.reset();
        decoder_ = codecs_.OpenDecoder(index);
        decoder_index_ = decoder_ ? index : -1;
    }
    const CodecInfo* codec = FindCodec(index);
    if (!decoder_ || !codec)
        return -2;
    // Only whole frames: a peer's short datagram must not make us read past its end.
    for (size_t at = 0; at + codec->encoded_bytes <= frames.size(); at += codec->encoded_bytes) {
        // With 33-byte frames and a 100-byte payload, frames start at 0, 33 and 66, and the last
        // byte is dropped.
        const std::string pcm = decoder_->Convert(frames.substr(at, codec->encoded_bytes));
        if (pcm.empty())
            continue;  // a frame the codec refused is lost; the others still play
        // The decoded bytes are read as 16-bit samples. An odd trailing byte is left out.
        std::vector<int16_t> samples(pcm.size() / 2);
        std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
        // The rate comes from each packet's codec byte. A failure stops the rest of this packet.
        if (WriteFrame(samples, SampleRate(codec_byte)) < 0)
            return -1;
    }
    return 0;
}

int Player::WriteFrame(std::span<const int16_t> samples, int rate) {
    std::lock_guard lock(mutex_);
    // A new rate closes the device, so the reopen below starts again with an empty ring and a
    // fresh pre-buffer.
    if (open_ && rate_ != rate)
        CloseLocked(false);
    if (!open_ && !OpenLocked(rate))
        return -1;
    if ((write_position_ + 2) % kRingSize == read_position_)
        return -1;  // at most 98 buffers wait
    const uint64_t n = samples.size();
    // Example: with a max delay of 1000 ms at 8000 Hz, written_ may run at most 8000 samples ahead
    // of played_. If 7900 are outstanding, a 160-sample frame makes 8060 and is dropped.
    if (written_ + n > played_ + static_cast<uint64_t>(settings_max_delay_) * rate_ / 1000)
        return 0;  // beyond the max delay: dropped
    std::vector<int16_t> buffer(samples.begin(), samples.end());
    if (out_gain_)
        ApplyGain(buffer);
    Slot& slot = ring_[write_position_];
    slot.in_use = true;
    slot.samples = buffer.size();
    // The level is measured on the gained samples and kept in the slot, so the monitor shows it
    // while this buffer plays.
    slot.level = voxling::OutputLevel(buffer);
    out_->Write(write_position_, buffer);
    write_position_ = (write_position_ + 1) % kRingSize;
    written_ += n;
    // This is the pre-buffer. With a delay of 100 ms at 8000 Hz, playback starts once 800 samples
    // have been written since the open.
    if (!playing_ && written_ * 1000 >= static_cast<uint64_t>(settings_delay_) * rate_) {
        playing_ = true;
        out_->Restart();
    }
    return 0;
}

bool Player::OpenLocked(int rate) {
    // Assigning a new thread to a std::thread that is still joinable would terminate the program,
    // so the old monitor is joined first.
    if (monitor_.joinable())
        monitor_.join();  // a monitor that ended itself on an underrun
    if (!out_->Open(device_, rate))
        return false;
    out_->SetVolume(VolumeValue(volume_));
    open_ = true;
    playing_ = false;
    rate_ = rate;
    write_position_ = read_position_ = 0;
    written_ = played_ = 0;
    level_ = kOutputOpenLevel;
    // Clearing the slots means the monitor's loop and CloseLocked see no buffer left from the
    // previous open.
    ring_ = {};
    monitor_stop_ = false;
    monitor_ = std::thread(&Player::Monitor, this);
    return true;
}

void Player::CloseLocked(bool from_monitor) {
    // The flag is set before the join, so the monitor's loop ends. Because the monitor only tries
    // the lock, joining while holding it cannot deadlock.
    monitor_stop_ = true;
    // A thread cannot join itself, so the monitor's own underrun close skips the join.
    if (!from_monitor && monitor_.joinable())
        monitor_.join();
    if (!open_)
        return;
    playing_ = false;
    out_->Close();
    // Every slot still queued when the device closes is handed back through Release and marked
    // free.
    for (size_t i = 0; i < kRingSize; ++i)
        if (ring_[i].in_use) {
            out_->Release(i);
            ring_[i].in_use = false;
        }
    open_ = false;
}

void Player::Monitor() {
    while (!monitor_stop_) {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Buffers are freed strictly in play order, stopping at the first one not done. Advancing
        // played_ lowers CurrentDelay and makes room under the max-delay bound.
        while (ring_[read_position_].in_use && out_->IsDone(read_position_)) {
            played_ += ring_[read_position_].samples;
            out_->Release(read_position_);
            ring_[read_position_].in_use = false;
            read_position_ = (read_position_ + 1) % kRingSize;
        }
        // The level shown is that of the buffer now at the read position, or a fixed value when
        // none is queued.
        level_ = ring_[read_position_].in_use ? ring_[read_position_].level : -9030;
        // Equal positions count as an underrun only after playback started. Before that they just
        // mean the ring is still empty.
        if (playing_ && read_position_ == write_position_) {
            // Underrun: the next talk spurt opens the device again with a fresh pre-buffer.
            CloseLocked(true);
            // The unique_lock releases mutex_ on return. The thread stays joinable until the next
            // OpenLocked or the destructor joins it.
            return;
        }
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(kMonitorStepMs));
    }
}

void Player::StartIfPaused() {
    std::lock_guard lock(mutex_);
    // This starts playback before the pre-buffer is reached, and does nothing when the device is
    // closed or already playing.
    if (open_ && !playing_) {
        playing_ = true;
        out_->Restart();
    }
}

int Player::OutputLevel() const {
    std::lock_guard lock(mutex_);
    return playing_ ? level_ : kNoLevel;
}

int Player::CurrentDelay() const {
    std::lock_guard lock(mutex_);
    if (!playing_ || rate_ == 0)
        return -1;
    // Example: 1600 samples outstanding at 8000 Hz gives 1600 * 1000 / 8000 = 200 ms.
    return static_cast<int>((written_ - played_) * 1000 / static_cast<uint64_t>(rate_));
}

bool Player::Playing() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void Player::SetVolume(int setting) {
    // The setting is stored before the lock, so a device opened later uses it even when none is
    // open now.
    volume_ = setting;
    std::lock_guard lock(mutex_);
    if (open_)
        out_->SetVolume(VolumeValue(setting));
}

}  // namespace voxling
