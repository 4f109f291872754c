// Audio effects: the signal-processing instances that buses run.
//
// An effect instance processes one bus buffer of interleaved 32-bit float
// frames in place on the mixing thread. Its parameters are written on the
// main thread (through the effect struct a script holds, or the bus's own
// gain) while the mixing thread may be processing: every such write goes
// through an atomic hand-off that the processing side picks up at the start
// of its next frame, so no lock is taken and no frame sees half a change.
//
// Parameter 0 of every effect is bypass: a bypassed effect leaves the samples
// unchanged while its internal state (held samples, delay line, filter
// history, reverb network) keeps running, so clearing the bypass continues
// without a start-up transient.
//
// Changes of mix, delay time and feedback ramp linearly over 720 frames;
// gains are smoothed with a one-pole rule evaluated once per frame.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

enum AudioEffectType : int32_t {
    AUDIO_EFFECT_BITCRUSHER = 0,
    AUDIO_EFFECT_DELAY = 1,
    AUDIO_EFFECT_GAIN = 2,
    AUDIO_EFFECT_HPF2 = 3,
    AUDIO_EFFECT_LPF2 = 4,
    AUDIO_EFFECT_REVERB1 = 5,
    AUDIO_EFFECT_TYPE_COUNT = 6,
};

// Output buffers never carry more than this many channels.
constexpr uint64_t AUDIO_EFFECT_MAX_CHANNELS = 8;

class AudioEffect {
public:
    virtual ~AudioEffect() = default;
    // Processes frames of channels interleaved samples in place.
    virtual void Process(float* samples, uint64_t channels, uint64_t frames) = 0;
    // Applies one parameter; ids the effect does not know are ignored. Safe
    // to call while another thread processes.
    virtual void SetParam(uint64_t id, float value) = 0;
    // Bypass when the value is not 0 (a NaN counts as not 0).
    void SetBypass(float value) { bypass_.store(!(value == 0.0f), std::memory_order_relaxed); }
    bool Bypassed() const { return bypass_.load(std::memory_order_relaxed); }

protected:
    std::atomic<bool> bypass_{false};
};

// A linear ramp of one parameter over 720 frames. Request() may be called
// from any thread; Advance() runs once per processed frame, before the
// frame's samples, on the processing thread.
class ParamRamp {
public:
    static constexpr uint64_t kLength = 720;

    // Starts a ramp from the current value to v (already clamped).
    void Set(float v);
    // Sets v and lands on it at once (construction).
    void SetImmediate(float v);
    // Hands v to the processing side; it becomes a Set() at the next Advance().
    void Request(float v);
    void Advance();
    float Current() const { return current_; }
    float Target() const { return target_; }

private:
    float target_ = 0.0f;
    float current_ = 0.0f;
    float step_ = 0.0f;
    uint64_t remaining_ = 0;
    std::atomic<float> pendingValue_{0.0f};
    std::atomic<bool> pending_{false};
};

// One-pole smoothing of a gain: each frame the current gain moves the same
// fraction of the way to the target. The target may be written from any
// thread.
class OnePoleGain {
public:
    // exponent: the smoothing constant (-2 pi fc / 48000); value: the gain
    // to start at (target and current alike).
    void Init(float exponent, float value);
    void SetTarget(float value) { target_.store(value, std::memory_order_relaxed); }
    float Target() const { return target_.load(std::memory_order_relaxed); }
    float Current() const { return current_; }
    void Step() { current_ = current_ * coefficient_ + Target() * oneMinusCoefficient_; }

private:
    std::atomic<float> target_{1.0f};
    float oneMinusCoefficient_ = 0.0f;
    float coefficient_ = 1.0f;
    float current_ = 1.0f;
};

// A new instance of the processing class of the type, from its parameter
// array (element 0 bypass, then the effect's parameters in table order; a
// short array reads the defaults for what it lacks). Null for an unknown type.
AudioEffect* AudioEffect_Create(int32_t type, const float* params, size_t count);
