#include "runtime/audio/Audio_Console.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "runtime/values/Error.h"

namespace {

void DefaultSink(const char* text) { Debug_Printf("%s", text); }

std::atomic<AudioConsoleSink> g_sink{&DefaultSink};

}  // namespace

void Audio_ConsolePrintf(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_sink.load()(text);
}

AudioConsoleSink Audio_SetConsoleSink(AudioConsoleSink sink) {
    AudioConsoleSink previous = g_sink.exchange(sink ? sink : &DefaultSink);
    return previous == &DefaultSink ? nullptr : previous;
}
