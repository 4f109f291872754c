#include "runtime/audio/QVOpenAL/null/ALCdevice_null.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "runtime/audio/Audio_Clock.h"
#include "runtime/audio/QVOpenAL/Mixer.h"
#include "runtime/core/MemoryManager.h"

void NullPacer::Begin(ALCdevice_struct* device, int64_t now) {
    device_ = device;
    MemoryManager_Free(buffer_);
    int bytes = alFormatBytes(device->format);
    int channels = alFormatChannels(device->format);
    if (bytes <= 0) bytes = 2;
    if (channels <= 0) channels = device->outputChannels;
    frameBytes_ = bytes * channels;
    buffer_ = static_cast<uint8_t*>(MemoryManager_Alloc((size_t)frameBytes_ * device->updateSize));
    device->deviceBuffer = buffer_;
    t0_ = now;
}

int NullPacer::Pump(int64_t now) {
    if (!device_ || device_->frequency <= 0 || device_->updateSize <= 0) return 0;
    const int update = device_->updateSize;
    int64_t due = (now - t0_) * device_->frequency / 1000000;
    int periods = 0;
    while (due >= update) {
        if (!Mixer_MixPeriod(device_, buffer_, update, true))
            std::memset(buffer_, 0, (size_t)frameBytes_ * update);
        Mixer_AdvanceSources(device_, update);
        if (tap_) tap_(buffer_, update, user_);
        t0_ += (int64_t)update * 1000000 / device_->frequency;
        due -= update;
        ++periods;
    }
    return periods;
}

int64_t NullPacer::MicrosUntilDue(int64_t now) const {
    if (!device_ || device_->frequency <= 0 || device_->updateSize <= 0) return kLongestNapMicros;
    // The first microsecond at which a whole period is due (Pump's count
    // rounds down, so the wait rounds up).
    const int64_t period = ((int64_t)device_->updateSize * 1000000 + device_->frequency - 1) / device_->frequency;
    const int64_t wait = t0_ + period - now;
    return wait < 0 ? 0 : std::min(wait, kLongestNapMicros);
}

void NullPacer::Run(ALCdevice_struct* device, DeviceThread& thread) {
    Begin(device, AudioClock_Now());
    while (!thread.stopRequested.load()) {
        const int64_t now = AudioClock_Now();
        if (Pump(now) > 0) continue;
        // Asleep until the next period is due rather than waking every
        // millisecond to find it is not: one or a few wakes a period.
        const int64_t wait = MicrosUntilDue(now);
        std::this_thread::sleep_for(std::chrono::microseconds(wait > 0 ? wait : 1));
    }
}

NullPacer::~NullPacer() {
    if (device_ && device_->deviceBuffer == buffer_) device_->deviceBuffer = nullptr;
    MemoryManager_Free(buffer_);
}

ALCdevice_null::~ALCdevice_null() {
    thread.RequestStop();
    thread.Join();
}

void ALCdevice_null::StartMixing() {
    if (thread.thread.joinable()) return;
    thread.stopRequested.store(false);
    thread.running.store(true);
    thread.thread = std::thread([this] {
        pacer_.Run(this, thread);
        thread.running.store(false);
    });
}

void ALCdevice_null::StopMixing() { thread.RequestStop(); }
