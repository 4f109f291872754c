// The runner console the drawing code writes its notices to (a sink tests
// can take the lines from; by default the runner's console). What graphics
// asks of the modules above it is in GraphicsUpcalls.h.
#pragma once

#include <cstdint>

#include "runtime/graphics/GraphicsUpcalls.h"

// The runner console: single lines ending in "\n". Tests may take the lines.
void Graphics_Console(const char* format, ...) __attribute__((format(printf, 1, 2)));
using ConsoleSink = void (*)(const char* text);
ConsoleSink Graphics_SetConsoleSink(ConsoleSink sink);

