// The parameter ramp, the one-pole gain and the effect factory.
#include <cmath>

#include "runtime/audio/Effects/AudioEffectParams.h"
#include "runtime/audio/Effects/AudioEffects.h"

void ParamRamp::Set(float v) {
    target_ = v;
    step_ = (v - current_) / (float)kLength;
    remaining_ = kLength;
}

void ParamRamp::SetImmediate(float v) {
    target_ = current_ = v;
    step_ = 0.0f;
    remaining_ = 0;
    pending_.store(false, std::memory_order_relaxed);
}

void ParamRamp::Request(float v) {
    pendingValue_.store(v, std::memory_order_relaxed);
    pending_.store(true, std::memory_order_release);
}

void ParamRamp::Advance() {
    if (pending_.load(std::memory_order_relaxed) && pending_.exchange(false, std::memory_order_acquire))
        Set(pendingValue_.load(std::memory_order_relaxed));
    if (remaining_ != 0) {
        current_ += step_;
        --remaining_;
    } else {
        current_ = target_;
        step_ = 0.0f;
    }
}

void OnePoleGain::Init(float exponent, float value) {
    coefficient_ = std::exp(exponent);
    oneMinusCoefficient_ = 1.0f - coefficient_;
    target_.store(value, std::memory_order_relaxed);
    current_ = value;
}

AudioEffect* AudioEffect_Create(int32_t type, const float* params, size_t count) {
    int rows = 0;
    if (!AudioEffect_Params(type, &rows)) return nullptr;
    float full[8];
    for (int i = 0; i < rows; ++i)
        full[i] = (params && (size_t)i < count) ? params[i] : AudioEffect_DefaultParam(type, (uint32_t)i);
    switch (type) {
    case AUDIO_EFFECT_BITCRUSHER: return new BitcrusherEffect(full);
    case AUDIO_EFFECT_DELAY: return new DelayEffect(full);
    case AUDIO_EFFECT_GAIN: return new GainEffect(full);
    case AUDIO_EFFECT_HPF2: return new HPF2Effect(full);
    case AUDIO_EFFECT_LPF2: return new LPF2Effect(full);
    case AUDIO_EFFECT_REVERB1: return new Reverb1Effect(full);
    default: return nullptr;
    }
}
