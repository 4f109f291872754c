#include "runtime/audio/Effects/AudioGain.h"

#include "runtime/audio/Audio_Clock.h"

namespace {
void SetCurrent(AudioGain* gain, float value) {
    std::atomic_ref<float>(gain->current).store(value, std::memory_order_relaxed);
}
}  // namespace

void AudioGain_Init(AudioGain* gain, float value) {
    SetCurrent(gain, value);
    gain->start = gain->target = value;
    gain->change = 0.0f;
    gain->startTime = gain->endTime = 0;
    gain->inverseDuration = 0.0f;
}

void AudioGain_Set(AudioGain* gain, float target, int64_t fadeMilliseconds) {
    gain->target = target;
    if (fadeMilliseconds > 0) {
        // The fade starts from the last evaluated value, not from where a
        // running fade would stand now.
        gain->start = gain->current;
        gain->change = target - gain->start;
        gain->startTime = AudioClock_Now();
        const int64_t duration = fadeMilliseconds * 1000;
        gain->inverseDuration = 1.0f / (float)duration;
        gain->endTime = gain->startTime + duration;
    } else {
        SetCurrent(gain, target);
        gain->endTime = AudioClock_Now();
    }
}

void AudioGain_Update(AudioGain* gain) {
    const int64_t now = AudioClock_Now();
    if (now >= gain->endTime) {
        SetCurrent(gain, gain->target);
        return;
    }
    float progress = (float)(now - gain->startTime) * gain->inverseDuration;
    if (progress < 0.0f) progress = 0.0f;
    if (progress > 1.0f) progress = 1.0f;
    SetCurrent(gain, progress * gain->change + gain->start);
}
