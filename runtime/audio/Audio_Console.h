// Diagnostics of the audio code. They go to the runner's console and never
// reach scripts. Worker and device threads may print too, so the sink must be
// safe to call from any thread.
#pragma once

using AudioConsoleSink = void (*)(const char* text);

void Audio_ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Replaces where the lines go (null restores the runner's debug output).
// Returns the previous sink.
AudioConsoleSink Audio_SetConsoleSink(AudioConsoleSink sink);
