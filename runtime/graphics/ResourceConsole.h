// The console lines of the sprite, font and texture-group builtins and of
// the texture log.
//
// They are diagnostics, not script errors: each goes to the debug console
// (or the runner console where the builtin says so) and the builtin carries
// on. Tests install a sink to see them.
#pragma once

#include <cstdarg>

using ResourceConsoleSink = void (*)(const char* line);
// Installs a sink that also receives every line; answers the previous one.
ResourceConsoleSink ResourceConsole_SetSink(ResourceConsoleSink sink);

void ResourceConsole_Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ResourceConsole_Runner(const char* format, ...) __attribute__((format(printf, 1, 2)));
