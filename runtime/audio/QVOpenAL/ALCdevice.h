// Output and capture devices of the OpenAL-style layer.
//
// A device owns the thread that pulls mixed audio out of the software mixer
// and hands it to the system. Back ends live apart:
//   - sdl/ALCdevice_sdl: plays through SDL's audio output; the mixer runs in
//     SDL's audio callback. When the output device is lost it switches to the
//     null device's pacing on its own watch thread and says so on the console.
//   - null/ALCdevice_null: paces mix periods in real time against the clock
//     and throws the samples away, so that sources keep advancing and
//     stopping with no sound device (headless runs, tests, fallback).
// alcOpenDevice tries SDL first and falls back to the null device;
// KV_HEADLESS=1 in the environment selects the null device directly.
// Capture devices (ALCdevice_capture.h) fill a ring of 16,000 Hz mono 16-bit
// samples; sdl/ALCdevice_capture_sdl records through SDL's audio capture.
//
// The device format is one of the layer's format enums; the mixer writes
// frames of outputChannels samples of that format. The speaker map and the
// panning table are filled by Mixer_InitPanning when the device is opened and
// never change afterwards, so the mixer reads them without a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "runtime/audio/QVOpenAL/QVOpenAL.h"

constexpr int PANNING_ROWS = 512;
constexpr int PANNING_POSITIONS = 9;

// The thread record of a device: the thread and the flag that asks it to end.
struct DeviceThread {
    std::thread thread;
    std::mutex termMutex;             // "TermMutex": guards writes of stopRequested
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};

    void RequestStop();
    void Join();  // waits without limit; nothing after it runs on the thread
};

struct ALCdevice_struct {
    int format = AL_FORMAT_STEREO16;
    int frequency = 48000;           // Hz
    int updateSize = 1600;           // frames per period of the null pacing
    uint32_t deviceMask = 1;
    int outputChannels = 2;
    int speakerMap[PANNING_POSITIONS] = {};                 // position of each output channel
    float panning[PANNING_ROWS][PANNING_POSITIONS] = {};    // gain per position, per direction row
    DeviceThread thread;
    void* deviceBuffer = nullptr;    // the null pacing's mix buffer

    ALCdevice_struct() = default;
    ALCdevice_struct(const ALCdevice_struct&) = delete;
    ALCdevice_struct& operator=(const ALCdevice_struct&) = delete;
    virtual ~ALCdevice_struct();

    // Playback. A failing open sets AL_INVALID_VALUE through alSetError.
    virtual void OpenPlayback() {}
    virtual void StopClient() {}
    virtual void StartClient() {}
    virtual void StartMixing() {}
    virtual void StopMixing() {}
    // Capture.
    virtual void OpenCapture(int /*frequency*/, int /*bytes*/) {}
    virtual void CloseCapture() {}
    virtual void CaptureOn() {}
    virtual void CaptureOff() {}
    virtual void ReadCaptured(void* /*buffer*/, int /*samples*/) {}
    virtual int CapturedAvailable() { return 0; }

    // Frames the mixer is asked for per call at most (for pre-sizing the bus
    // buffers so that the mixing thread never allocates).
    virtual int PeriodFrames() const { return updateSize; }
};

// Device format of a system mix format: sample type (float or integer bits)
// and channel count, as the output back ends report it.
int ALCdevice_FormatFromMix(bool isFloat, int bits, int channels);

// The capture back end: lists the system's capture devices and opens one by
// name. SDL's capture (sdl/ALCdevice_capture_sdl) serves unless another
// back end is installed; with KV_HEADLESS=1 there is none and the list is
// empty. Tests install a fixture back end that feeds known samples.
struct CaptureBackend {
    // The names of the capture devices, each ended by a zero byte, the list
    // ended by an empty name; the back end keeps it until the next listing.
    const char* (*listDevices)();
    // A device opened for 16,000 Hz mono 16-bit capture with recording off,
    // or null (with a console line saying why).
    ALCdevice_struct* (*openByName)(const char* name);
};
// Null restores the default back end.
void ALCdevice_SetCaptureBackend(const CaptureBackend* backend);
// The capture device list (ALC_CAPTURE_DEVICE_SPECIFIER): listed anew on
// every call.
const char* ALCdevice_ListCaptureDevices();
// The position of name in a capture device list (exact match), or -1.
int ALCdevice_FindCaptureDevice(const char* list, const char* name);

// Opens an output device the way alcOpenDevice does once the back end is
// chosen: open, panning, start the client, start mixing. False (device
// unusable) at the first step that leaves an error.
bool ALCdevice_BringUp(ALCdevice_struct* device);
