// Gain: every sample times a gain smoothed per frame (2 pi x 200 Hz / 48 kHz),
// so changes fade over a few hundred frames instead of clicking.
#include "runtime/audio/Effects/AudioEffects.h"

namespace {
constexpr float kGainExponent = -0.026179938f;
}

GainEffect::GainEffect() { gain.Init(kGainExponent, 1.0f); }

GainEffect::GainEffect(const float* p) {
    SetBypass(p[0]);
    gain.Init(kGainExponent, p[1] > 0.0f ? p[1] : 0.0f);
}

void GainEffect::SetParam(uint64_t id, float value) {
    if (id == 0) SetBypass(value);
    else if (id == 1) gain.SetTarget(value > 0.0f ? value : 0.0f);
}

void GainEffect::Process(float* samples, uint64_t channels, uint64_t frames) {
    for (uint64_t f = 0; f < frames; ++f) {
        gain.Step();
        if (Bypassed()) continue;
        const float g = gain.Current();
        float* frame = samples + f * channels;
        for (uint64_t c = 0; c < channels; ++c) frame[c] *= g;
    }
}
