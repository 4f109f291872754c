// Second-order high-pass and low-pass biquads (the cookbook forms), one
// history per channel for up to 8 channels.
#include <algorithm>
#include <cmath>

#include "runtime/audio/Audio_Output.h"
#include "runtime/audio/Effects/AudioEffectParams.h"
#include "runtime/audio/Effects/AudioEffects.h"

BiquadEffect::BiquadEffect(bool highPass, const float* p) : highPass_(highPass) {
    SetBypass(p[0]);
    const int rate = Audio_GetOutputRate();
    cutoff = AudioEffect_ClampCutoff(p[1], rate);
    q = AudioEffect_Clamp(p[2], 1.0f, 100.0f);
    Recompute(rate);
}

void BiquadEffect::Recompute(int rate) {
    const float w0 = cutoff * 6.2831855f / (float)rate;
    const float c = (float)std::cos((double)w0);
    const float s = (float)std::sin((double)w0);
    const float alpha = s / (2.0f * q);
    const float a0 = 1.0f + alpha;
    if (highPass_) {
        b0 = b2 = (1.0f + c) * 0.5f / a0;
        b1 = (-1.0f - c) / a0;
    } else {
        b0 = b2 = (1.0f - c) * 0.5f / a0;
        b1 = (1.0f - c) / a0;
    }
    a1 = -2.0f * c / a0;
    a2 = (1.0f - alpha) / a0;
}

void BiquadEffect::SetParam(uint64_t id, float value) {
    // The clamp uses the rate of the device open at the time of the call; the
    // coefficients are recomputed with it before the next processed frame.
    const int rate = Audio_GetOutputRate();
    if (id == 0) {
        SetBypass(value);
        return;
    }
    if (id == 1) pendingCutoff_.store(AudioEffect_ClampCutoff(value, rate), std::memory_order_relaxed);
    else if (id == 2) pendingQ_.store(AudioEffect_Clamp(value, 1.0f, 100.0f), std::memory_order_relaxed);
    else return;
    if (id == 1) pendingCutoffSet_.store(true, std::memory_order_relaxed);
    else pendingQSet_.store(true, std::memory_order_relaxed);
    pendingRate_.store(rate, std::memory_order_relaxed);
    pending_.store(true, std::memory_order_release);
}

void BiquadEffect::ApplyPending() {
    if (!pending_.load(std::memory_order_relaxed) || !pending_.exchange(false, std::memory_order_acquire)) return;
    if (pendingCutoffSet_.exchange(false, std::memory_order_relaxed))
        cutoff = pendingCutoff_.load(std::memory_order_relaxed);
    if (pendingQSet_.exchange(false, std::memory_order_relaxed)) q = pendingQ_.load(std::memory_order_relaxed);
    Recompute(pendingRate_.load(std::memory_order_relaxed));
}

void BiquadEffect::Process(float* samples, uint64_t channels, uint64_t frames) {
    const uint64_t used = std::min(channels, AUDIO_EFFECT_MAX_CHANNELS);
    for (uint64_t f = 0; f < frames; ++f) {
        ApplyPending();
        const bool bypassed = Bypassed();
        float* frame = samples + f * channels;
        for (uint64_t ch = 0; ch < used; ++ch) {
            const float x = frame[ch];
            const float y = b0 * x + b1 * x1[ch] + b2 * x2[ch] - a1 * y1[ch] - a2 * y2[ch];
            x2[ch] = x1[ch];
            x1[ch] = x;
            y2[ch] = y1[ch];
            y1[ch] = y;
            if (!bypassed) frame[ch] = y;
        }
    }
}
