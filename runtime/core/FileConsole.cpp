#include "runtime/core/FileConsole.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/core/Console.h"

namespace {
void ToRunnerConsole(const char* line) { RunnerConsole.Output("%s", line); }
FileConsoleSink g_Sink = ToRunnerConsole;
}  // namespace

FileConsoleSink FileConsole_SetSink(FileConsoleSink sink) {
    FileConsoleSink previous = g_Sink;
    g_Sink = sink ? sink : ToRunnerConsole;
    return previous == ToRunnerConsole ? nullptr : previous;
}

void FileConsole_Printf(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_Sink(line);
}
