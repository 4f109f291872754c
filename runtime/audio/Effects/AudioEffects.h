// The six processing classes behind the effect structs, and the delay line.
//
// All work on interleaved float frames; the channel count given to Process is
// the output device's (at most 8). Construction reads every parameter once
// and starts at those values with no ramp or smoothing pending.
#pragma once

#include "runtime/audio/AudioBuffer.h"
#include "runtime/audio/Effects/AudioEffect.h"

// Type 0: sample-and-hold rate reduction by an integer factor and
// quantisation to a bit depth, with a gain before quantising and a mix with
// the untouched input.
class BitcrusherEffect : public AudioEffect {
public:
    explicit BitcrusherEffect(const float* params);  // bypass, gain, factor, resolution, mix
    void Process(float* samples, uint64_t channels, uint64_t frames) override;
    void SetParam(uint64_t id, float value) override;

    OnePoleGain gain;
    std::atomic<int32_t> factor{1};      // 1..100: frames each captured value is held
    std::atomic<int32_t> resolution{16}; // 2..16 bits
    ParamRamp mix;
    float held[AUDIO_EFFECT_MAX_CHANNELS] = {};
    uint64_t holdCounter = 0;
};

// Type 2, and the gain stage of every bus.
class GainEffect : public AudioEffect {
public:
    GainEffect();                          // the bus gain stage: gain 1, not bypassed
    explicit GainEffect(const float* params);  // bypass, gain
    void Process(float* samples, uint64_t channels, uint64_t frames) override;
    void SetParam(uint64_t id, float value) override;

    OnePoleGain gain;
};

// The delay buffer: one write position per channel over a buffer of the
// channels and frames it was sized for. Reads and writes outside it are
// silent and ignored.
class DelayLine : public AudioBuffer {
public:
    uint64_t* positions = nullptr;  // one per channel in use, each < frames; made once
    int64_t sampleRate = 48000;     // Hz, captured at construction

    ~DelayLine() override;
    void Resize(uint64_t channels, uint64_t frames) override;
};

// Type 1: a feedback delay of up to 5 seconds with linear interpolation
// between the two frames around the delay time.
class DelayEffect : public AudioEffect {
public:
    explicit DelayEffect(const float* params);  // bypass, time, feedback, mix
    void Process(float* samples, uint64_t channels, uint64_t frames) override;
    void SetParam(uint64_t id, float value) override;

    ParamRamp time;      // seconds, 0..5
    ParamRamp feedback;  // 0..1
    ParamRamp mix;       // 0..1
    DelayLine line;
};

// Types 3 and 4: second-order high-pass and low-pass biquads.
class BiquadEffect : public AudioEffect {
public:
    void Process(float* samples, uint64_t channels, uint64_t frames) override;
    void SetParam(uint64_t id, float value) override;

    float cutoff = 10.0f;  // Hz, 10 .. min(20000, rate / 2)
    float q = 1.0f;        // 1..100
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;  // divided by a0
    float x1[AUDIO_EFFECT_MAX_CHANNELS] = {}, x2[AUDIO_EFFECT_MAX_CHANNELS] = {};
    float y1[AUDIO_EFFECT_MAX_CHANNELS] = {}, y2[AUDIO_EFFECT_MAX_CHANNELS] = {};

protected:
    BiquadEffect(bool highPass, const float* params);  // bypass, cutoff, q
    void Recompute(int rate);

private:
    void ApplyPending();
    bool highPass_;
    std::atomic<float> pendingCutoff_{0.0f};
    std::atomic<float> pendingQ_{0.0f};
    std::atomic<int> pendingRate_{48000};
    std::atomic<bool> pendingCutoffSet_{false};
    std::atomic<bool> pendingQSet_{false};
    std::atomic<bool> pending_{false};
};

class HPF2Effect : public BiquadEffect {
public:
    explicit HPF2Effect(const float* params) : BiquadEffect(true, params) {}
};

class LPF2Effect : public BiquadEffect {
public:
    explicit LPF2Effect(const float* params) : BiquadEffect(false, params) {}
};

// Filter-bank pieces of the reverb: fixed-length ring buffers.
struct ReverbComb {
    float damp1 = 0.0f;
    float damp2 = 0.0f;
    float feedback = 0.0f;
    float filterStore = 0.0f;
    float* buffer = nullptr;
    uint64_t index = 0;
    uint64_t length = 0;
};

struct ReverbAllPass {
    float feedback = 0.5f;
    float* buffer = nullptr;
    uint64_t index = 0;
    uint64_t length = 0;
};

// Type 5: a stereo comb and all-pass reverb network (8 combs and 4
// all-passes per side) with a wet/dry crossfade.
class Reverb1Effect : public AudioEffect {
public:
    explicit Reverb1Effect(const float* params);  // bypass, size, damp, mix
    ~Reverb1Effect() override;
    void Process(float* samples, uint64_t channels, uint64_t frames) override;
    void SetParam(uint64_t id, float value) override;

    float roomFeedback = 0.0f;
    float damping = 0.0f;
    ParamRamp mix;
    ReverbComb combs[16];       // 0..7 left, 8..15 right
    ReverbAllPass allPasses[8]; // 0..3 left, 4..7 right

private:
    void ApplySize(float size);
    void ApplyDamp(float damp);
    std::atomic<float> pendingSize_{0.0f};
    std::atomic<float> pendingDamp_{0.0f};
    std::atomic<bool> sizePending_{false};
    std::atomic<bool> dampPending_{false};
};
