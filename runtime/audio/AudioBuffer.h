// AudioBuffer: an interleaved buffer of 32-bit float samples, one sample per
// channel in each frame. The sample of channel c in frame f lies at index
// c + f x channels.
//
// Buses mix into these, the mixer resamples into one, and the delay line is
// one. Storage comes from the memory manager and only grows: a resize within
// the capacity reuses it, so a steady stream of same-sized periods allocates
// nothing.
#pragma once

#include <cstdint>

class AudioBuffer {
public:
    float* samples = nullptr;      // capacityChannels x capacityFrames floats, owned
    uint64_t capacityChannels = 0;
    uint64_t capacityFrames = 0;
    uint64_t channels = 0;         // in use; <= capacityChannels
    uint64_t frames = 0;           // in use; <= capacityFrames

    AudioBuffer() = default;
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;
    virtual ~AudioBuffer();

    // Uses (channels, frames), each at least 1, and sets those samples to 0.
    virtual void Resize(uint64_t channels, uint64_t frames);
    // Grows the storage to hold (channels, frames) without changing what is
    // in use.
    void Reserve(uint64_t channels, uint64_t frames);
    float* Data() { return samples; }
    // 0 outside the used range.
    float Get(uint64_t channel, uint64_t frame) const;
    // Ignored outside the used range.
    void Set(uint64_t channel, uint64_t frame, float value);
};
