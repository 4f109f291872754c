#include "runtime/audio/AudioBuffer.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/MemoryManager.h"

AudioBuffer::~AudioBuffer() { MemoryManager_Free(samples); }

void AudioBuffer::Reserve(uint64_t c, uint64_t f) {
    if (c <= capacityChannels && f <= capacityFrames && samples) return;
    // Each capacity keeps its larger value, so alternating shapes do not
    // reallocate period after period.
    uint64_t newChannels = std::max(c, capacityChannels);
    uint64_t newFrames = std::max(f, capacityFrames);
    float* grown = static_cast<float*>(MemoryManager_Alloc(newChannels * newFrames * sizeof(float)));
    MemoryManager_Free(samples);
    samples = grown;
    capacityChannels = newChannels;
    capacityFrames = newFrames;
    channels = std::min(channels, newChannels);
    frames = std::min(frames, newFrames);
}

void AudioBuffer::Resize(uint64_t c, uint64_t f) {
    c = std::max<uint64_t>(c, 1);
    f = std::max<uint64_t>(f, 1);
    if (c * f > capacityChannels * capacityFrames || c > capacityChannels || f > capacityFrames) Reserve(c, f);
    channels = c;
    frames = f;
    std::memset(samples, 0, c * f * sizeof(float));
}

float AudioBuffer::Get(uint64_t channel, uint64_t frame) const {
    if (channel >= channels || frame >= frames) return 0.0f;
    return samples[channel + frame * channels];
}

void AudioBuffer::Set(uint64_t channel, uint64_t frame, float value) {
    if (channel >= channels || frame >= frames) return;
    samples[channel + frame * channels] = value;
}
