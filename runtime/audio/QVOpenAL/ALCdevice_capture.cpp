#include "runtime/audio/QVOpenAL/ALCdevice_capture.h"

#include <cmath>
#include <cstring>

#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/QVOpenAL/RingBuffer.h"

namespace {

constexpr int kStepBits = 14;
constexpr int64_t kStepOne = int64_t(1) << kStepBits;

// trunc(scaled), held to the 16-bit range: a system that hands samples
// outside -1..1 must not wrap round into the opposite sign.
int16_t ToSample(float scaled) {
    scaled = std::trunc(scaled);
    if (!(scaled > -32768.0f)) return -32768;  // also NaN
    if (scaled > 32767.0f) return 32767;
    return (int16_t)scaled;
}

}  // namespace

int Capture_ConvertPacket(const void* input, int frames, int channels, int bits, int rate, int16_t* out,
                          int capacity) {
    if (frames <= 0) return 0;
    if (channels == 1 && bits == 16) {
        if (frames > capacity) return -2;
        std::memcpy(out, input, (size_t)frames * 2);
        return frames;
    }
    if ((channels != 1 && channels != 2) || bits != 32 || rate < 1) return -1;
    const int64_t step = (int64_t)((double)rate / CAPTURE_RATE * (double)kStepOne);
    if (step < 1) return -1;
    const auto* in = static_cast<const float*>(input);
    int made = 0;
    int64_t frame = 0, fraction = 0;
    while (frame < frames) {
        if (made >= capacity) return -2;
        const float* f = in + frame * channels;
        out[made++] = ToSample(channels == 1 ? f[0] * 32767.0f : (f[0] * 32767.0f + f[1] * 32767.0f) * 0.5f);
        fraction += step;
        frame += fraction >> kStepBits;
        fraction &= kStepOne - 1;
    }
    return made;
}

ALCdevice_capture::ALCdevice_capture() { frequency = CAPTURE_RATE; }

ALCdevice_capture::~ALCdevice_capture() { RingBuffer_Destroy(ring_); }

void ALCdevice_capture::SetInputFormat(int rate, int channels, int bits) {
    inputRate_ = rate;
    inputChannels_ = channels;
    inputBits_ = bits;
}

bool ALCdevice_capture::MakeRing(int bytes) {
    RingBuffer_Destroy(ring_);
    ring_ = RingBuffer_Create(bytes);
    return ring_ != nullptr;
}

void ALCdevice_capture::ReadCaptured(void* buffer, int samples) {
    if (buffer && samples > 0) RingBuffer_Read(ring_, buffer, samples * 2);
}

int ALCdevice_capture::CapturedAvailable() { return RingBuffer_Available(ring_) / 2; }

void ALCdevice_capture::TakePacket(const void* data, int frames, bool silent) {
    if (frames <= 0 || !ring_) return;
    const int64_t bytes = (int64_t)(inputBits_ / 8) * inputChannels_ * frames;
    if (bytes <= 0 || bytes > CAPTURE_SCRATCH_BYTES) {
        if (bytes <= 0)
            Audio_ConsolePrintf("Unhandled input format : %d channels, %d bits per sample\n", inputChannels_,
                                inputBits_);
        return;
    }
    if (silent || !recording_.load() || !data) std::memset(scratch_, 0, (size_t)bytes);
    else std::memcpy(scratch_, data, (size_t)bytes);
    const int made = Capture_ConvertPacket(scratch_, frames, inputChannels_, inputBits_, inputRate_, out_,
                                           CAPTURE_MAX_SAMPLES);
    if (made == -1) {
        Audio_ConsolePrintf("Unhandled input format : %d channels, %d bits per sample\n", inputChannels_,
                            inputBits_);
        return;
    }
    if (made > 0) RingBuffer_Write(ring_, out_, made * 2);
}
