// The SDL capture device: records a system capture device through SDL's
// audio capture.
//
// The device is opened by its SDL name for mono 32-bit float at 16,000 Hz;
// SDL may change the rate to what the system prefers, and the packet
// conversion (ALCdevice_capture.h) resamples. SDL's capture callback runs on
// SDL's own thread and hands its data on in packets of at most 256 frames,
// so no packet is too large for the conversion. Closing stops SDL's thread
// before the ring goes.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/audio/QVOpenAL/ALCdevice_capture.h"

class ALCdevice_capture_sdl : public ALCdevice_capture {
public:
    explicit ALCdevice_capture_sdl(const char* name);
    ~ALCdevice_capture_sdl() override;
    // Opens the SDL device and starts it; a ring of 2 x bytes. Opened() tells.
    void OpenCapture(int frequency, int bytes) override;
    void CloseCapture() override;
    bool Opened() const { return deviceId_ != 0; }

    // Lists SDL's capture devices and opens them by name.
    static const CaptureBackend& Backend();

private:
    static void Callback(void* user, uint8_t* stream, int length);

    std::string name_;
    uint32_t deviceId_ = 0;
    bool subsystemStarted_ = false;
};
