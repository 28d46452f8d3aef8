// Capture, level, silence test and encoding of the microphone's frames.
#include "voxling/recorder.h"

#include <algorithm>
#include <cstring>

#include "voxling/codec_byte.h"

namespace voxling {

// The codec and encoder are checked before the lock is taken. A device already open is closed and
// opened again, so the new codec's rate and frame size take effect.
int Recorder::StartCapture(uint8_t codec_byte, int buffering_ms) {
    const CodecInfo* codec = FindCodec(CodecIndex(codec_byte));
    if (!codec)
        return -1;
    auto encoder = codecs_.OpenEncoder(codec->index);
    if (!encoder)
        return -1;
    const int rate = SampleRate(codec_byte);
    const size_t samples = codec->pcm_bytes / 2;
    std::lock_guard lock(mutex_);
    if (open_) {
        in_->Close();
        open_ = false;
    }
    quiet_count_ = 0;
    read_position_ = 0;
    meter_.Reset();
    level_ = kNoLevel;
    // Example: at 8000 Hz with 160-sample frames, 50 frames make a second, so 200 ms of buffering
    // gives 10 buffers, never more than 100.
    const size_t per_second = static_cast<size_t>(rate) / samples;
    buffer_count_ =
        std::min(kMaxInputBuffers, static_cast<size_t>(buffering_ms) * per_second / 1000);
    // A failed open leaves open_ false, and NextFrame then reports kRecorderClosed.
    if (!in_->Open(device_, rate, samples, buffer_count_))
        return -1;
    encoder_ = std::move(encoder);
    pcm_bytes_ = codec->pcm_bytes;
    open_ = true;
    // The stored level is applied on each open, so a level set while closed takes effect here.
    if (in_->HasMixer())
        in_->ApplyRecordLevel(source_line_type_, record_level_);
    return 0;
}

void Recorder::SetRecordLevel(uint32_t source_line_type, int level) {
    // Without a mixer even the stored values stay unchanged.
    if (!in_->HasMixer())
        return;
    source_line_type_ = source_line_type;
    record_level_ = level;
    std::lock_guard lock(mutex_);
    if (open_)
        in_->ApplyRecordLevel(source_line_type, level);
}

int Recorder::NextFrame(std::string& out) {
    std::lock_guard lock(mutex_);
    if (!open_)
        return kRecorderClosed;
    // Buffers are taken strictly in ring order. If the one at read_position_ is not filled yet,
    // nothing is returned.
    auto samples = in_->Filled(read_position_);
    if (!samples)
        return kNoFrameYet;
    // The buffer goes back to the device at once, before its copy is processed.
    in_->Requeue(read_position_);
    read_position_ = (read_position_ + 1) % buffer_count_;
    samples->resize(pcm_bytes_ / 2);  // a device handing back less counts as silence at the end
    if (in_gain_)
        ApplyGain(*samples);
    level_ = meter_.Measure(*samples);

    const int threshold = threshold_db_;
    // The level is on a scale a hundred times the threshold's dB. Example: a threshold of -30
    // counts a frame as voiced when the level is at least -3000.
    const bool voiced = threshold <= kThresholdOff || level_ >= 100 * threshold;
    if (voiced) {
        quiet_count_ = 0;
    } else if (quiet_count_ == kQuietFramesSent) {
        return kInputSilent;  // speech ended ten frames ago: stop sending
    } else {
        ++quiet_count_;
    }
    // The resize above guarantees samples holds exactly pcm_bytes_ bytes to copy.
    std::string pcm(pcm_bytes_, '\0');
    std::memcpy(pcm.data(), samples->data(), pcm_bytes_);
    const std::string encoded = encoder_->Convert(pcm);
    if (encoded.empty())
        return kNoFrameYet;  // the codec failed on this frame: it is lost, not sent empty
    // The frame is appended, so the caller can gather several frames into one packet.
    out += encoded;
    return static_cast<int>(encoded.size());
}

void Recorder::StopCapture() {
    std::lock_guard lock(mutex_);
    // The encoder is released even when no device was open.
    encoder_.reset();
    if (open_)
        in_->Close();
    open_ = false;
}

int Recorder::InputLevel() const {
    std::lock_guard lock(mutex_);
    return open_ ? level_ : kNoLevel;
}

size_t Recorder::BufferCount() const {
    std::lock_guard lock(mutex_);
    return buffer_count_;
}

}  // namespace voxling
