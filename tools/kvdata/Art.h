// The art vocabulary of the placeholder pictures: the shapes a `paint` line
// of the manifests lays over frames of a sprite, in the colour indices 0..3
// the palette shader recolours (see Assets.h). Seeded shapes (icons, sigils,
// splats) take the seed plus the frame number, so every frame of a sheet of
// them is its own.
#pragma once

#include <cstdint>

#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Manifest.h"

namespace KvData {

// The 4 x 4 ordered dither every shade of the art uses: a pixel at (x, y) of
// a shade of level L (0..16, of 16 pixels) takes the ink when
// kBayer[y & 3][x & 3] < L. The pictures' greys between two indices dither
// by it too (Pictures.h), so a drawn half tone and a painted one agree.
extern const int kBayer[4][4];

// Paints the shape over frame `frame` of the picture.
void PaintShape(Picture& p, const FramePaint& shape, int32_t frame);

}  // namespace KvData
