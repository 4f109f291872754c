// The shape images the game data may put in place of the built-in looks.
#pragma once

#include <cstdint>

struct EmbeddedImage;

// The embedded image bound to shape i, or null (the built-in texture draws).
const EmbeddedImage* ParticleShape_Image(int32_t shape);
