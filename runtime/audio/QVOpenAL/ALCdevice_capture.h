// Capture devices: what every capture back end shares.
//
// A capture device turns each packet the system hands it into 16,000 Hz mono
// signed 16-bit samples and stores them in its ring (RingBuffer.h), from
// which the main thread reads them. The back end's thread (SDL's capture
// callback, or a test feeding known samples) calls TakePacket; the main
// thread calls ReadCaptured and CapturedAvailable. Capture runs from open to
// close: with recording off the packets still arrive and are stored as
// silence.
//
// Packet conversion, by the input format the system gave:
//   1 channel, 16 bits          the samples as they are, no rate conversion;
//   1 channel, 32-bit float     resampled to 16,000 Hz by a 14-bit fixed-point
//                               step of rate / 16,000, each sample x 32767;
//   2 channels, 32-bit float    the same on (left + right) / 2;
//   anything else               dropped with a console line.
// A packet of more than 8,192 bytes or more than 2,048 samples after
// conversion is dropped (the back end hands packets no larger).
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/audio/QVOpenAL/ALCdevice.h"

struct RingBuffer;

constexpr int CAPTURE_RATE = 16000;
constexpr int CAPTURE_SCRATCH_BYTES = 8192;
constexpr int CAPTURE_MAX_SAMPLES = 2048;

// Converts one packet of frames in the input format into out (room for
// capacity samples). Returns the samples made, -1 for an input format that
// is not handled (or a rate below 1), -2 when out is too small.
int Capture_ConvertPacket(const void* input, int frames, int channels, int bits, int rate, int16_t* out,
                          int capacity);

class ALCdevice_capture : public ALCdevice_struct {
public:
    ALCdevice_capture();
    ~ALCdevice_capture() override;  // frees the ring; subclasses stop their thread first

    void CaptureOn() override { recording_.store(true); }
    void CaptureOff() override { recording_.store(false); }
    void ReadCaptured(void* buffer, int samples) override;  // at most what is held
    int CapturedAvailable() override;                       // whole samples held

    // One packet of frames in the input format (silent: the system marked
    // it as silence). Converted and stored; what does not fit is lost.
    void TakePacket(const void* data, int frames, bool silent);

    bool Recording() const { return recording_.load(); }
    int InputRate() const { return inputRate_; }
    int InputChannels() const { return inputChannels_; }
    int InputBits() const { return inputBits_; }

protected:
    // The input format the system delivers (bits 16: integer, 32: float).
    void SetInputFormat(int rate, int channels, int bits);
    // A ring of the given bytes; false when it cannot be had.
    bool MakeRing(int bytes);
    RingBuffer* Ring() const { return ring_; }

private:
    RingBuffer* ring_ = nullptr;
    std::atomic<bool> recording_{false};  // written by the main thread, read by the capture thread
    int inputRate_ = CAPTURE_RATE;
    int inputChannels_ = 0;
    int inputBits_ = 0;
    uint8_t scratch_[CAPTURE_SCRATCH_BYTES];
    int16_t out_[CAPTURE_MAX_SAMPLES];
};
