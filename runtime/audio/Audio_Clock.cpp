#include "runtime/audio/Audio_Clock.h"

#include <atomic>

#include "runtime/core/Support_Various.h"

namespace {

int64_t DefaultClock() { return Timing_Time(); }

std::atomic<AudioClockFn> g_clock{&DefaultClock};

}  // namespace

int64_t AudioClock_Now() { return g_clock.load(std::memory_order_relaxed)(); }

void AudioClock_Set(AudioClockFn clock) { g_clock.store(clock ? clock : &DefaultClock); }
