// The SDL output device: plays the mix through SDL's audio output.
//
// The device is opened at 48 kHz float stereo; SDL may change the rate and
// the channel count to what the system prefers (counts the mixer cannot lay
// out are refused and the device reopened in stereo). The mixer runs inside
// SDL's audio callback, one call per system period.
//
// A watch thread checks every 20 ms whether SDL still has the device. When
// the system device is lost (unplugged, its server gone) SDL stops calling
// back, which would leave every source frozen; the watch thread then says so
// on the console and carries on as the null device does, pacing periods
// against the clock, so sounds keep advancing and ending.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/audio/QVOpenAL/ALCdevice.h"
#include "runtime/audio/QVOpenAL/null/ALCdevice_null.h"

class ALCdevice_sdl : public ALCdevice_struct {
public:
    ~ALCdevice_sdl() override;
    void OpenPlayback() override;
    void StartClient() override {}
    void StopClient() override;
    void StartMixing() override;  // unpauses the output and starts the watch thread
    void StopMixing() override;
    int PeriodFrames() const override;

    bool Lost() const { return lost_.load(); }
    uint32_t DeviceId() const { return deviceId_; }

    // The status query of an open device (an SDL_AudioStatus value); tests
    // replace it to stand for a device that goes away. Null restores SDL's.
    using StatusProbe = int (*)(uint32_t deviceId);
    static void SetStatusProbe(StatusProbe probe);

private:
    static void Callback(void* user, uint8_t* stream, int length);
    void Watch();

    uint32_t deviceId_ = 0;
    bool subsystemStarted_ = false;
    int frameBytes_ = 0;
    int periodFrames_ = 0;
    std::atomic<bool> lost_{false};
    NullPacer pacer_;
};
