// The microsecond clock the audio code reads: gain fades, the mixer's
// last-mix stamp, the null device's pacing and the start delay of sources.
//
// Every reading of the audio code goes through AudioClock_Now so that the one
// clock the frame loop stamps its frames with is also the one the device
// threads compare against: by default the runner's clock (Timing_Time).
// Tests point it at a counter they advance by hand.
#pragma once

#include <cstdint>

using AudioClockFn = int64_t (*)();

// Microseconds; never goes backwards for a given clock.
int64_t AudioClock_Now();
// Replaces the clock (null restores the runner's clock). Call it while no
// device thread runs.
void AudioClock_Set(AudioClockFn clock);
