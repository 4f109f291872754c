#include "runtime/sprites/SpritesUpcalls.h"

SpritesUpcalls g_SpritesUpcalls;
