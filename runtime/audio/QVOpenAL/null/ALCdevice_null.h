// The null output device: paces mix periods in real time against the audio
// clock and throws the samples away, so that sources keep advancing and
// stopping when no sound output can be used (headless runs, tests, and the
// fallback after a lost or unusable output device).
//
// Pacing: the thread counts the frames the clock says are due since its
// start, mixes whole periods of updateSize frames (1,600: 33.3 ms at 48 kHz)
// while at least one is due, and otherwise sleeps until the next one is due
// (at most kLongestNapMicros, so that a stop request is seen soon). After a
// stall it catches up with periods back to back.
#pragma once

#include <cstdint>

#include "runtime/audio/QVOpenAL/ALCdevice.h"

// Receives each mixed period (frames of the device format); for tests that
// compare what the device would have played.
using NullDeviceTap = void (*)(const void* samples, int frames, void* user);

// The pacing loop, shared by the null device and by output devices that
// lost their system device.
class NullPacer {
public:
    // Prepares the mix buffer for the device's format and update size and
    // starts counting at now.
    void Begin(ALCdevice_struct* device, int64_t now);
    // Mixes every period that is due at now; returns how many.
    int Pump(int64_t now);
    // Microseconds from now until Pump has a whole period to mix: 0 when one
    // is due, at most kLongestNapMicros.
    static constexpr int64_t kLongestNapMicros = 10000;
    int64_t MicrosUntilDue(int64_t now) const;
    void SetTap(NullDeviceTap tap, void* user) { tap_ = tap; user_ = user; }
    // Runs Begin and then Pump against the audio clock until stop is asked.
    void Run(ALCdevice_struct* device, DeviceThread& thread);
    ~NullPacer();

private:
    ALCdevice_struct* device_ = nullptr;
    uint8_t* buffer_ = nullptr;
    int frameBytes_ = 0;
    int64_t t0_ = 0;
    NullDeviceTap tap_ = nullptr;
    void* user_ = nullptr;
};

class ALCdevice_null : public ALCdevice_struct {
public:
    ~ALCdevice_null() override;
    void StartMixing() override;   // starts "ALCdevice_null thread"
    void StopMixing() override;
    NullPacer& Pacer() { return pacer_; }

private:
    NullPacer pacer_;
};
