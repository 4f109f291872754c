// Bitcrusher: sample-and-hold every factor-th frame, quantise to the bit
// depth (scale 2^(bits-1) - 1 for positive values, 2^(bits-1) otherwise),
// crossfade with the input by mix. The gain applies before quantising only.
#include <algorithm>
#include <cmath>

#include "runtime/audio/Effects/AudioEffectParams.h"
#include "runtime/audio/Effects/AudioEffects.h"

namespace {

// exp of this is the per-frame smoothing coefficient (2 pi x 4 Hz / 48 kHz).
constexpr float kGainExponent = -0.0005235988f;

int32_t ClampInt(float v, int32_t low, int32_t high) {
    return (int32_t)AudioEffect_Clamp(v, (float)low, (float)high);
}

}  // namespace

BitcrusherEffect::BitcrusherEffect(const float* p) {
    SetBypass(p[0]);
    gain.Init(kGainExponent, p[1] > 0.0f ? p[1] : 0.0f);
    factor.store(ClampInt(p[2], 1, 100));
    resolution.store(ClampInt(p[3], 2, 16));
    mix.SetImmediate(AudioEffect_Clamp(p[4], 0.0f, 1.0f));
}

void BitcrusherEffect::SetParam(uint64_t id, float value) {
    switch (id) {
    case 0: SetBypass(value); break;
    case 1: gain.SetTarget(value > 0.0f ? value : 0.0f); break;
    case 2: factor.store(ClampInt(value, 1, 100), std::memory_order_relaxed); break;
    case 3: resolution.store(ClampInt(value, 2, 16), std::memory_order_relaxed); break;
    case 4: mix.Request(AudioEffect_Clamp(value, 0.0f, 1.0f)); break;
    default: break;
    }
}

void BitcrusherEffect::Process(float* samples, uint64_t channels, uint64_t frames) {
    const uint64_t used = std::min(channels, AUDIO_EFFECT_MAX_CHANNELS);
    for (uint64_t f = 0; f < frames; ++f) {
        gain.Step();
        mix.Advance();
        const bool bypassed = Bypassed();
        const float m = mix.Current();
        const int32_t bits = resolution.load(std::memory_order_relaxed);
        const uint64_t hold = (uint64_t)factor.load(std::memory_order_relaxed);
        const float s = (float)(int64_t)std::pow(2.0, bits - 1);
        float* frame = samples + f * channels;
        for (uint64_t c = 0; c < used; ++c) {
            if (holdCounter == 0) held[c] = AudioEffect_Clamp(gain.Current() * frame[c], -1.0f, 1.0f);
            if (bypassed) continue;
            const float q = held[c] > 0.0f ? s - 1.0f : s;
            held[c] = std::round(held[c] * q) / q;
            frame[c] = (1.0f - m) * frame[c] + m * held[c];
        }
        holdCounter = (holdCounter + 1) % hold;
    }
}
