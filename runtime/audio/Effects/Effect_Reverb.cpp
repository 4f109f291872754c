// Reverb: eight parallel damped combs into four series all-passes per side
// (left on channel 0, right on channel 1), with a wet/dry crossfade. Channels
// beyond the first two pass unchanged.
#include "runtime/audio/Effects/AudioEffectParams.h"
#include "runtime/audio/Effects/AudioEffects.h"
#include "runtime/core/MemoryManager.h"

namespace {

// Filter lengths in samples, the same at every rate; the right side's are the
// left's plus 23.
const uint64_t kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const uint64_t kAllPassLengths[4] = {556, 441, 341, 225};
constexpr uint64_t kStereoSpread = 23;
constexpr float kInputScale = 0.015f;

float* NewLine(uint64_t length) { return static_cast<float*>(MemoryManager_Alloc(length * sizeof(float))); }

}  // namespace

Reverb1Effect::Reverb1Effect(const float* p) {
    for (int i = 0; i < 16; ++i) {
        combs[i].length = kCombLengths[i % 8] + (i >= 8 ? kStereoSpread : 0);
        combs[i].buffer = NewLine(combs[i].length);
    }
    for (int i = 0; i < 8; ++i) {
        allPasses[i].length = kAllPassLengths[i % 4] + (i >= 4 ? kStereoSpread : 0);
        allPasses[i].buffer = NewLine(allPasses[i].length);
        allPasses[i].feedback = 0.5f;
    }
    SetBypass(p[0]);
    ApplySize(p[1]);
    ApplyDamp(p[2]);
    mix.SetImmediate(AudioEffect_Clamp(p[3], 0.0f, 1.0f));
}

Reverb1Effect::~Reverb1Effect() {
    for (ReverbComb& c : combs) MemoryManager_Free(c.buffer);
    for (ReverbAllPass& a : allPasses) MemoryManager_Free(a.buffer);
}

void Reverb1Effect::ApplySize(float size) {
    roomFeedback = AudioEffect_Clamp(size, 0.0f, 1.0f) * 0.28f + 0.7f;
    for (ReverbComb& c : combs) c.feedback = AudioEffect_Clamp(roomFeedback, 0.0f, 1.0f);
}

void Reverb1Effect::ApplyDamp(float damp) {
    damping = AudioEffect_Clamp(damp, 0.0f, 1.0f) * 0.4f;
    for (ReverbComb& c : combs) {
        c.damp1 = AudioEffect_Clamp(damping, 0.0f, 1.0f);
        c.damp2 = 1.0f - c.damp1;
    }
}

void Reverb1Effect::SetParam(uint64_t id, float value) {
    switch (id) {
    case 0:
        SetBypass(value);
        break;
    case 1:
        pendingSize_.store(value, std::memory_order_relaxed);
        sizePending_.store(true, std::memory_order_release);
        break;
    case 2:
        pendingDamp_.store(value, std::memory_order_relaxed);
        dampPending_.store(true, std::memory_order_release);
        break;
    case 3:
        mix.Request(AudioEffect_Clamp(value, 0.0f, 1.0f));
        break;
    default:
        break;
    }
}

void Reverb1Effect::Process(float* samples, uint64_t channels, uint64_t frames) {
    if (channels == 0) return;
    const uint64_t sides = channels >= 2 ? 2 : 1;
    for (uint64_t f = 0; f < frames; ++f) {
        if (sizePending_.load(std::memory_order_relaxed) && sizePending_.exchange(false, std::memory_order_acquire))
            ApplySize(pendingSize_.load(std::memory_order_relaxed));
        if (dampPending_.load(std::memory_order_relaxed) && dampPending_.exchange(false, std::memory_order_acquire))
            ApplyDamp(pendingDamp_.load(std::memory_order_relaxed));
        mix.Advance();
        const float wet = Bypassed() ? 0.0f : mix.Current();
        float* frame = samples + f * channels;
        for (uint64_t side = 0; side < sides; ++side) {
            const float x = frame[side];
            const float in = x * kInputScale;
            float acc = 0.0f;
            for (int i = 0; i < 8; ++i) {
                ReverbComb& c = combs[side * 8 + i];
                const float out = c.buffer[c.index];
                c.filterStore = out * c.damp2 + c.filterStore * c.damp1;
                c.buffer[c.index] = c.filterStore * c.feedback + in;
                if (++c.index == c.length) c.index = 0;
                acc += out;
            }
            for (int i = 0; i < 4; ++i) {
                ReverbAllPass& a = allPasses[side * 4 + i];
                const float b = a.buffer[a.index];
                a.buffer[a.index] = b * a.feedback + acc;
                if (++a.index == a.length) a.index = 0;
                acc = b - acc;
            }
            frame[side] = (1.0f - wet) * x + acc * wet;
        }
    }
}
