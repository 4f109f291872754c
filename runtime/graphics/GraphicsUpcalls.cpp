#include "runtime/graphics/GraphicsUpcalls.h"

GraphicsUpcalls g_GraphicsUpcalls;

void GraphicsUpcalls_Reset() { g_GraphicsUpcalls = GraphicsUpcalls(); }
