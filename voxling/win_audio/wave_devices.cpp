// waveIn/waveOut without callbacks: done buffers are found by their WHDR_DONE flag.
#include "voxling/win_audio/wave_devices.h"

#include <cstring>

namespace voxling {
namespace {

// 16-bit mono PCM at the given rate. For 8000 Hz, the average comes to 16000 bytes per second.
WAVEFORMATEX PcmFormat(int rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.nAvgBytesPerSec = static_cast<DWORD>(rate) * 2;
    f.nBlockAlign = 2;
    f.wBitsPerSample = 16;
    return f;
}

// A negative device number selects WAVE_MAPPER, which lets the system pick the device.
UINT DeviceId(int device) {
    return device < 0 ? WAVE_MAPPER : static_cast<UINT>(device);
}

// The device thread sets WHDR_DONE while we poll: read the flags afresh every time.
bool IsDoneFlag(const WAVEHDR& header) {
    return (*static_cast<const volatile DWORD*>(&header.dwFlags) & WHDR_DONE) != 0;
}

// The line's first control of `type`.
bool FindControl(HMIXEROBJ mixer, DWORD line_id, DWORD type, MIXERCONTROLA& control) {
    // cControls of 1 with the ONEBYTYPE flag asks for only the first control of that type, written
    // into the caller's structure. The result tells whether the line has such a control at all.
    MIXERLINECONTROLSA controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line_id;
    controls.dwControlType = type;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    return mixerGetLineControlsA(mixer, &controls,
                                 MIXER_GETLINECONTROLSF_ONEBYTYPE | MIXER_OBJECTF_HMIXER) ==
           MMSYSERR_NOERROR;
}

}  // namespace

// Any earlier device is closed first. Each of the count buffers holds samples 16-bit samples, and
// each is prepared and queued before recording starts. For example, count 4 and samples 160 give
// four 320-byte buffers.
bool WinWaveIn::Open(int device, int rate, size_t samples, size_t count) {
    Close();
    WAVEFORMATEX format = PcmFormat(rate);
    if (waveInOpen(&handle_, DeviceId(device), &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        handle_ = nullptr;
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        auto buffer = std::make_unique<Buffer>();
        buffer->samples.assign(samples, 0);
        buffer->header.lpData = reinterpret_cast<LPSTR>(buffer->samples.data());
        buffer->header.dwBufferLength = static_cast<DWORD>(samples * sizeof(int16_t));
        if (waveInPrepareHeader(handle_, &buffer->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
            break;
        // The buffer goes into buffers_ right after it is prepared, so Close still unprepares it
        // if queueing it then fails.
        buffers_.push_back(std::move(buffer));
        if (waveInAddBuffer(handle_, &buffers_.back()->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
            break;
    }
    // Any buffer that failed, or a failed start, makes Close undo everything and Open return
    // false.
    if (buffers_.size() != count || waveInStart(handle_) != MMSYSERR_NOERROR) {
        Close();
        return false;
    }
    return true;
}

// Returns nothing until the device has marked the buffer done. The copy is cut to the bytes
// recorded, so 200 bytes recorded gives 100 samples. The buffer stays out of the queue until
// Requeue.
std::optional<std::vector<int16_t>> WinWaveIn::Filled(size_t index) {
    if (!handle_ || index >= buffers_.size() || !IsDoneFlag(buffers_[index]->header))
        return std::nullopt;
    const Buffer& buffer = *buffers_[index];
    const size_t recorded =
        std::min<size_t>(buffer.header.dwBytesRecorded / sizeof(int16_t), buffer.samples.size());
    return std::vector<int16_t>(buffer.samples.begin(), buffer.samples.begin() + recorded);
}

void WinWaveIn::Requeue(size_t index) {
    if (!handle_ || index >= buffers_.size())
        return;
    WAVEHDR& header = buffers_[index]->header;
    // WHDR_DONE is cleared before the buffer is queued again, so Filled treats it as pending until
    // the device finishes it again.
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    header.dwBytesRecorded = 0;
    waveInAddBuffer(handle_, &header, sizeof(WAVEHDR));
}

void WinWaveIn::Close() {
    if (handle_) {
        waveInReset(handle_);  // hands every queued buffer back, marked done
        // Headers are unprepared only after the reset, once the device holds none of them.
        for (auto& buffer : buffers_)
            waveInUnprepareHeader(handle_, &buffer->header, sizeof(WAVEHDR));
        waveInClose(handle_);
        handle_ = nullptr;
    }
    // buffers_ is cleared even when there is no handle, so a failed Open leaves no buffers behind.
    buffers_.clear();
}

// Reports only whether any mixer exists on the system, not whether the open recording device has
// one.
bool WinWaveIn::HasMixer() {
    return mixerGetNumDevs() > 0;
}

void WinWaveIn::ApplyRecordLevel(uint32_t source_line_type, int level) {
    if (!handle_)
        return;
    HMIXER mixer = nullptr;
    // The mixer is opened through the open wave-in handle, so it is the mixer of the recording
    // device in use. Without one, nothing changes.
    if (mixerOpen(&mixer, static_cast<UINT>(reinterpret_cast<UINT_PTR>(handle_)), 0, 0,
                  MIXER_OBJECTF_HWAVEIN) != MMSYSERR_NOERROR)
        return;
    const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
    const DWORD by_handle = MIXER_OBJECTF_HMIXER;
    // Closes the mixer on every return path below.
    struct Closer {
        HMIXER mixer;
        ~Closer() { mixerClose(mixer); }
    } closer{mixer};

    MIXERCAPSA caps{};
    if (mixerGetDevCapsA(reinterpret_cast<UINT_PTR>(mixer), &caps, sizeof caps) != MMSYSERR_NOERROR)
        return;
    // The recording destination; the last one looked at when none says so.
    MIXERLINEA destination{};
    bool have_destination = false;
    for (DWORD d = 0; d < caps.cDestinations; ++d) {
        MIXERLINEA line{};
        line.cbStruct = sizeof line;
        line.dwDestination = d;
        if (mixerGetLineInfoA(object, &line, MIXER_GETLINEINFOF_DESTINATION | by_handle) !=
            MMSYSERR_NOERROR)
            continue;
        destination = line;
        have_destination = true;
        if (line.dwComponentType == MIXERLINE_COMPONENTTYPE_DST_WAVEIN)
            break;
    }
    if (!have_destination)
        return;

    // The control that chooses the recording source, if the destination has one.
    MIXERCONTROLA select{};
    bool have_select = false, multiple = false;
    // The first of the three selector types found is used. Whether it is the multiple-select kind
    // decides how the item values are written at the end.
    for (const DWORD type : {MIXERCONTROL_CONTROLTYPE_MUX, MIXERCONTROL_CONTROLTYPE_MIXER,
                             MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT}) {
        if (FindControl(object, destination.dwLineID, type, select)) {
            have_select = true;
            multiple = type == MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT;
            break;
        }
    }

    std::string line_name;
    // Looks for the first source line of source_line_type connected to the destination. A failure
    // reading any source line ends the whole call.
    for (DWORD s = 0; s < destination.cConnections; ++s) {
        MIXERLINEA source{};
        source.cbStruct = sizeof source;
        source.dwDestination = destination.dwDestination;
        source.dwSource = s;
        if (mixerGetLineInfoA(object, &source, MIXER_GETLINEINFOF_SOURCE | by_handle) !=
            MMSYSERR_NOERROR)
            return;
        if (source.dwComponentType != source_line_type)
            continue;
        // The name is kept even when the line has no volume control, because the selector below
        // matches sources by name.
        line_name = source.szName;
        MIXERCONTROLA volume{};
        if (FindControl(object, source.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, volume)) {
            const DWORD low = volume.Bounds.dwMinimum, high = volume.Bounds.dwMaximum;
            MIXERCONTROLDETAILS_UNSIGNED value{};
            // The level in 0..1000 maps linearly onto the control's bounds. With bounds 0..65535
            // and level 250, 250 * 65535 / 1000 = 16383.
            value.dwValue = low + static_cast<DWORD>(level) * (high - low) / 1000;
            MIXERCONTROLDETAILS details{};
            details.cbStruct = sizeof details;
            details.dwControlID = volume.dwControlID;
            details.cChannels = 1;
            details.cbDetails = sizeof value;
            details.paDetails = &value;
            if (mixerSetControlDetails(object, &details,
                                       MIXER_SETCONTROLDETAILSF_VALUE | by_handle) !=
                MMSYSERR_NOERROR)
                return;
        }
        // Only the first matching source is handled.
        break;
    }

    // With no selector, a selector with no items, or no matching source, only the volume has been
    // changed.
    if (!have_select || select.cMultipleItems == 0 || line_name.empty())
        return;
    const DWORD items = select.cMultipleItems;
    // The list text of every item is read, so the matching source can be found by its name.
    std::vector<MIXERCONTROLDETAILS_LISTTEXTA> names(items);
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = select.dwControlID;
    details.cChannels = 1;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXTA);
    details.paDetails = names.data();
    if (mixerGetControlDetailsA(object, &details, MIXER_GETCONTROLDETAILSF_LISTTEXT | by_handle) !=
        MMSYSERR_NOERROR)
        return;
    // items serves as "not found", and the loop stops at the first name that matches.
    DWORD chosen = items;
    for (DWORD i = 0; i < items && chosen == items; ++i)
        if (line_name == names[i].szName)
            chosen = i;
    // Without the line among the items, changing the selection could leave no source at all.
    if (chosen == items)
        return;
    // One boolean is written for every item of the selector, all in a single call.
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(items);
    for (DWORD i = 0; i < items; ++i)
        values[i].fValue = multiple ? (i != chosen) : (i == chosen);
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_BOOLEAN);
    details.paDetails = values.data();
    mixerSetControlDetails(object, &details, MIXER_SETCONTROLDETAILSF_VALUE | by_handle);
}

// Closes any earlier device, then opens the new one for 16-bit mono PCM with no callback.
bool WinWaveOut::Open(int device, int rate) {
    Close();
    WAVEFORMATEX format = PcmFormat(rate);
    if (waveOutOpen(&handle_, DeviceId(device), &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        handle_ = nullptr;
        return false;
    }
    waveOutPause(handle_);  // playing starts once the minimum delay is queued
    return true;
}

void WinWaveOut::Restart() {
    if (handle_)
        waveOutRestart(handle_);
}

void WinWaveOut::SetVolume(uint32_t volume) {
    if (handle_)
        waveOutSetVolume(handle_, volume);
}

// Whatever the slot held is released first, even if the write then fails, so a slot is never
// prepared twice. A closed device or an empty span leaves the slot empty and returns false.
bool WinWaveOut::Write(size_t slot, std::span<const int16_t> samples) {
    if (slot >= slots_.size())
        return false;
    Release(slot);
    Slot& s = slots_[slot];
    if (!handle_ || samples.empty())
        return false;
    s.samples.assign(samples.begin(), samples.end());
    // The header is rebuilt from zero for each write, so no flags from its last use remain.
    s.header = WAVEHDR{};
    s.header.lpData = reinterpret_cast<LPSTR>(s.samples.data());
    s.header.dwBufferLength = static_cast<DWORD>(s.samples.size() * sizeof(int16_t));
    if (waveOutPrepareHeader(handle_, &s.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        return false;
    // If the device refuses the buffer, it is unprepared again and the slot stays unqueued.
    if (waveOutWrite(handle_, &s.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(handle_, &s.header, sizeof(WAVEHDR));
        return false;
    }
    // queued means the header is prepared and handed to the device; IsDone and Release both depend
    // on it.
    s.queued = true;
    return true;
}

bool WinWaveOut::IsDone(size_t slot) {
    // A slot number out of range counts as done.
    if (slot >= slots_.size())
        return true;
    // A buffer the device never took counts as played, so that the ring moves on past it.
    const Slot& s = slots_[slot];
    return !s.queued || IsDoneFlag(s.header);
}

void WinWaveOut::Release(size_t slot) {
    if (slot >= slots_.size())
        return;
    Slot& s = slots_[slot];
    // Only a queued header is unprepared. The samples are then freed, and shrink_to_fit returns
    // their memory.
    if (s.queued && handle_)
        waveOutUnprepareHeader(handle_, &s.header, sizeof(WAVEHDR));
    s.queued = false;
    s.samples.clear();
    s.samples.shrink_to_fit();
}

void WinWaveOut::Close() {
    if (!handle_)
        return;
    waveOutReset(handle_);  // every queued buffer comes back done
    // After the reset, every slot is released, and then the device is closed.
    for (size_t i = 0; i < slots_.size(); ++i)
        Release(i);
    waveOutClose(handle_);
    handle_ = nullptr;
}

// One name per device number, in order, so entry i names device i. A device whose capabilities
// cannot be read keeps its place with an empty name.
std::vector<std::string> WaveInDeviceNames() {
    std::vector<std::string> names;
    const UINT count = waveInGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        WAVEINCAPSA caps{};
        names.push_back(waveInGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR ? caps.szPname
                                                                                     : "");
    }
    return names;
}

// Output devices follow the same rule: entry i names device i, with an empty name when its
// capabilities cannot be read.
std::vector<std::string> WaveOutDeviceNames() {
    std::vector<std::string> names;
    const UINT count = waveOutGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        WAVEOUTCAPSA caps{};
        names.push_back(waveOutGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR ? caps.szPname
                                                                                      : "");
    }
    return names;
}

}  // namespace voxling
