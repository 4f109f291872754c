// AudioGain: the ramped gain that every sound asset, voice and audio group
// carries.
//
// A script sets it at once or asks for a fade over a number of
// milliseconds; the value then moves linearly in time from where it stood to
// the target. It is re-evaluated against the audio clock whenever its owner
// updates it (once per game frame), not per sample. A plain value record: no
// allocation, no lock, no clamping (owners pass gains of 0 or more). Only the
// main thread changes it; stream threads read the current value while it
// does, so that one field is read and written as an atomic.
//
// Invariant: while no fade runs, the end time is not later than the last
// clock reading used, so an update lands on the target.
#pragma once

#include <atomic>
#include <cstdint>

struct AudioGain {
    float current;          // the gain as last evaluated; what readers get
    float start;            // where the running fade began
    float target;           // where the running (or finished) fade ends
    float change;           // target - start of the running fade
    int64_t startTime;      // microseconds, audio clock
    int64_t endTime;
    float inverseDuration;  // 1 / duration in microseconds
};

void AudioGain_Init(AudioGain* gain, float value);
// Fades to target over fadeMilliseconds; 0 or less jumps at once.
void AudioGain_Set(AudioGain* gain, float target, int64_t fadeMilliseconds);
void AudioGain_Update(AudioGain* gain);
inline float AudioGain_Get(const AudioGain* gain) {
    return std::atomic_ref<float>(const_cast<float&>(gain->current)).load(std::memory_order_relaxed);
}
