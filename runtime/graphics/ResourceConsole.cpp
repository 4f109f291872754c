#include "runtime/graphics/ResourceConsole.h"

#include <cstdio>

#include "runtime/core/Console.h"

namespace {

ResourceConsoleSink g_Sink = nullptr;

void Emit(tagIConsole& console, const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    console.Output("%s", line);
    if (g_Sink) g_Sink(line);
}

}  // namespace

ResourceConsoleSink ResourceConsole_SetSink(ResourceConsoleSink sink) {
    ResourceConsoleSink previous = g_Sink;
    g_Sink = sink;
    return previous;
}

void ResourceConsole_Debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(DebugConsole, format, args);
    va_end(args);
}

void ResourceConsole_Runner(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(RunnerConsole, format, args);
    va_end(args);
}
