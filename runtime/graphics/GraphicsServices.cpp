#include "runtime/graphics/GraphicsServices.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/core/Console.h"

namespace {

void DefaultSink(const char* text) { RunnerConsole.Output("%s", text); }
ConsoleSink g_Sink = DefaultSink;

}  // namespace

void Graphics_Console(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_Sink(text);
}

ConsoleSink Graphics_SetConsoleSink(ConsoleSink sink) {
    ConsoleSink old = g_Sink;
    g_Sink = sink ? sink : DefaultSink;
    return old;
}

